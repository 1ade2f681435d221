#pragma once
// The more-games window's panel: while it shows, one reader is enabled (and so reads), and every
// app whose icon has loaded gets a place in the grid that opens its store page when tapped.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "promo/MG_Data.h"
#include "promo/UIMoreGamesItem.h"

namespace engine {
class Node;
}

namespace hearts {

class MG_MoreGames;
class UIController;

class UIMoreGamesPanel : public engine::Component {
 public:
  enum class Source { PlayStore, ITunes, OwnServer };

  MG_MoreGames* playStoreMoreGames = nullptr;
  MG_MoreGames* iTunesMoreGames = nullptr;
  MG_MoreGames* ownServerMoreGames = nullptr;
  // Which reader the panel enables; the others stay disabled.
  Source source = Source::PlayStore;
  UIMoreGamesItem icon;  // the template, hidden
  engine::Node* grid = nullptr;
  UIController* controller = nullptr;
  std::vector<std::string> AlreadyCreated;
  std::vector<UIMoreGamesItem> items;
  int columns = 5;
  engine::Vec2 cell{190, 200};

  UIMoreGamesPanel() { skipUpdates(); }
  MG_MoreGames* activeReader() const;
  void OnIconsLoaded(const MG_IconMap& icons, const MG_OrderedMap& links);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void Created();
  void addItem(const std::string& id, const MG_IconMap& icons, const std::string& link);
  bool created_ = false;
  engine::Event<const MG_IconMap&, const MG_OrderedMap&>::Subscription iconsSub_;
};

}  // namespace hearts
