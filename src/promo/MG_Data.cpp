/*
 * Keeps the catalogue as lists of pairs in insertion order, searched from the front, beside maps
 * for icons and names. AddGame() writes an id's icon address and store link together, while
 * SortGames() reorders the icon addresses alone.
 */
#include "promo/MG_Data.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace hearts {

// The result points into the map, so adding or removing entries can invalidate it.
const std::string* MG_Data::find(const MG_OrderedMap& map, const std::string& key) {
  for (const auto& [k, v] : map)
    if (k == key) return &v;
  return nullptr;
}

void MG_Data::put(MG_OrderedMap& map, const std::string& key, const std::string& value) {
  for (auto& [k, v] : map)
    if (k == key) {
      v = value;
      return;
    }
  map.emplace_back(key, value);
}

bool MG_Data::IsUsableBundleID(const std::string& id) {
  if (id.empty() || id.size() > 150 || id.find("..") != std::string::npos) return false;
  // The cast matters: std::isalnum is undefined for negative char values, which bytes outside
  // ASCII can give.
  if (!std::isalnum(static_cast<unsigned char>(id[0]))) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
  });
}

void MG_Data::AddGame(const std::string& BundleID, const std::string& IconPath, const std::string& StoreLink) {
  put(IconsPath, BundleID, IconPath);
  put(GameStoreLink, BundleID, StoreLink);
}

void MG_Data::AddIcon(const std::string& BundleID, std::shared_ptr<engine::Texture> Icon) {
  IconsSprite[BundleID] = std::move(Icon);
}

std::shared_ptr<engine::Texture> MG_Data::GetIcon(const std::string& BundleID) const {
  auto it = IconsSprite.find(BundleID);
  return it == IconsSprite.end() ? nullptr : it->second;
}

void MG_Data::ClearData() {
  IconsPath.clear();
  IconsSprite.clear();
  GameStoreLink.clear();
  GameName.clear();
}

// With a catalogue of A, B, C and a list of C, X, C, A the result is C, A, B: the unknown X and
// the second C are passed over.
void MG_Data::SortGames(const std::vector<std::string>& sortedList) {
  MG_OrderedMap sorted;
  std::set<std::string> placed;
  for (const std::string& id : sortedList) {
    const std::string* path = find(IconsPath, id);
    if (path && placed.insert(id).second) sorted.emplace_back(id, *path);
  }
  for (const auto& entry : IconsPath)
    if (!placed.count(entry.first)) sorted.push_back(entry);
  IconsPath = std::move(sorted);
}

}  // namespace hearts
