/*
 * Stores catalogue maps as JSON in the preferences and each icon as a file of its own. SaveMap()
 * and ReadMap() share one layout, a "games" array of key and value records, and the icon methods
 * share the path from IconFile(). Ids are tested when a map is read and before an icon is written
 * or loaded.
 */
#include "promo/MG_LocalCache.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

#include "engine/App.h"
#include "engine/DataFolder.h"
#include "engine/Preferences.h"
#include "engine/Renderer.h"
#include "ui/UIServices.h"

namespace hearts {

MG_OrderedMap MG_LocalCache::ReadMap(const std::string& key, int limit) {
  MG_OrderedMap out;
  std::string text = engine::Preferences::instance().getString(key);
  if (text.empty()) return out;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // A discarded parse result is not an object either, so broken JSON and a wrong shape end in the
  // same log line.
  const nlohmann::json* games = j.is_object() && j.contains("games") ? &j["games"] : nullptr;
  if (!games || !games->is_array()) {
    UIServices::log("more games: the cached " + key + " is damaged and is ignored");
    return out;
  }
  for (const auto& e : *games) {
    // Only kept entries count towards the limit; records skipped below do not use it up.
    if (static_cast<int>(out.size()) >= limit) break;
    if (!e.is_object() || !e.contains("key") || !e.contains("value") || !e["key"].is_string() ||
        !e["value"].is_string())
      continue;
    std::string id = e["key"];
    if (MG_Data::IsUsableBundleID(id)) out.emplace_back(id, e["value"].get<std::string>());
  }
  return out;
}

void MG_LocalCache::SaveMap(const std::string& key, const MG_OrderedMap& map) {
  nlohmann::json games = nlohmann::json::array();
  // An array keeps the catalogue's order, whereas nlohmann::json sorts an object's keys.
  for (const auto& [k, v] : map) games.push_back({{"key", k}, {"value", v}});
  // With the replace handler invalid UTF-8 is substituted; the default handler would throw.
  engine::Preferences::instance().setString(
      key, nlohmann::json{{"games", games}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::filesystem::path MG_LocalCache::IconFile(const std::string& bundleId) {
  // The leading slash is cut off because appending an absolute path would discard the data folder:
  // "/MoreGames/" and id "a.b" give "MoreGames/a.b.dat" below it. The id is not tested here, so
  // callers must do that first.
  return engine::DataFolder::path() / (std::string(CacheFolder).substr(1) + bundleId + ".dat");
}

bool MG_LocalCache::SaveIcon(const std::string& bundleId, const std::string& bytes) {
  if (!MG_Data::IsUsableBundleID(bundleId)) return false;
  std::filesystem::path file = IconFile(bundleId);
  std::error_code ec;
  // The error code keeps this call from throwing; its value is not read, and the write below
  // reports its own failure.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!engine::DataFolder::writeAtomically(file, bytes, error)) {
    UIServices::log("more games: cannot keep the icon of " + bundleId + ": " + error);
    return false;
  }
  return true;
}

std::shared_ptr<engine::Texture> MG_LocalCache::LoadIcon(const std::string& bundleId) {
  if (!MG_Data::IsUsableBundleID(bundleId)) return nullptr;
  std::filesystem::path file = IconFile(bundleId);
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Renderer* r = engine::App::renderer();
  std::shared_ptr<engine::Texture> tex = r ? r->textureFromMemory(bytes) : nullptr;
  if (!tex) {
    UIServices::log("more games: the cached icon of " + bundleId + " is no picture; it is dropped");
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  return tex;
}

}  // namespace hearts
