#pragma once
// The more-games catalogue of one reader, keyed by the apps' bundle ids: icon addresses in the
// order the catalogue shows them, the icons downloaded so far, store links and, where the source
// names them, the apps' names.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Texture;
}

namespace hearts {

// An ordered id → text map: the order is the catalogue's, so it cannot be a std::map.
using MG_OrderedMap = std::vector<std::pair<std::string, std::string>>;
using MG_IconMap = std::map<std::string, std::shared_ptr<engine::Texture>>;

class MG_Data {
 public:
  MG_OrderedMap IconsPath;
  MG_IconMap IconsSprite;
  MG_OrderedMap GameStoreLink;
  std::map<std::string, std::string> GameName;

  // A known id keeps its place and takes the new addresses.
  void AddGame(const std::string& BundleID, const std::string& IconPath, const std::string& StoreLink);
  void AddIcon(const std::string& BundleID, std::shared_ptr<engine::Texture> Icon);
  std::shared_ptr<engine::Texture> GetIcon(const std::string& BundleID) const;
  void ClearData();
  // The listed ids the catalogue holds first, in list order (a repeated id keeps its first
  // place), then every other id in its previous order.
  void SortGames(const std::vector<std::string>& sortedList);
  void SetIconsPath(MG_OrderedMap paths) { IconsPath = std::move(paths); }
  void SetGameStoreLink(MG_OrderedMap links) { GameStoreLink = std::move(links); }

  static const std::string* find(const MG_OrderedMap& map, const std::string& key);
  static void put(MG_OrderedMap& map, const std::string& key, const std::string& value);
  // Ids become file names in the icon cache and come from pages on the network: only the
  // characters of real bundle ids are taken.
  static bool IsUsableBundleID(const std::string& id);
};

}  // namespace hearts
