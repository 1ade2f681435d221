#pragma once
// The menu's two promotion windows: the cross-promotion banner and the more-games catalogue.
namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class UIButton;
class UIController;
class UIMoreGamesPanel;
class UIVarnoAdsPanel;

struct PromoWindows {
  UIVarnoAdsPanel* varnoAds = nullptr;
  engine::Sprite* adBannerImage = nullptr;
  UIButton* checkOutButton = nullptr;
  UIMoreGamesPanel* moreGames = nullptr;

  // Both windows, hidden, registered with the controller. The catalogue's readers take their
  // addresses from the current game data.
  static PromoWindows build(UIController& c, engine::Node* canvas);
};

}  // namespace hearts
