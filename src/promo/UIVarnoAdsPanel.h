#pragma once
// The cross-promotion window's panel: a banner of another of the publisher's apps with a button to
// its store page, flown in and out. The interface's y axis grows downwards, so "above the screen"
// is a negative y here.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {
class Group;
class Node;
class Sprite;
class Texture;
}  // namespace engine

namespace hearts {

class UIButton;

class UIVarnoAdsPanel : public engine::Component {
 public:
  static constexpr float TWEENINTIME = 0.5f;
  // Where the banner and the button wait off screen: above and below it.
  static constexpr engine::Vec2 kDialogAway{0, -1000};
  static constexpr engine::Vec2 kButtonAway{0, 1600};

  engine::Group* panel = nullptr;
  engine::Node* dialog = nullptr;
  engine::Node* visitStoreButton = nullptr;
  engine::Node* closeStoreButton = nullptr;
  engine::Sprite* adBannerImage = nullptr;
  UIButton* checkOutButton = nullptr;
  UIButton* closeButton = nullptr;
  engine::Vec2 visitStoreButtonInitPos{0, 0}, dialogInitPos{0, 0};
  std::string downloadURL;

  UIVarnoAdsPanel() { skipUpdates(); }
  // Remembers the authored resting positions; the builder calls it once the panel is laid out.
  void Created();
  void InitWindow(std::shared_ptr<engine::Texture> sprite, const std::string& url);
  void OnCheckOutButtonTap();
  void OnCloseButtonTap();
  // Puts the picture on the banner whole, as large as the banner's frame allows.
  static void PlaceBanner(engine::Sprite& banner, std::shared_ptr<engine::Texture> picture);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void PlayEntry();
  engine::Event<>::Subscription checkOutSub_, closeSub_;
};

}  // namespace hearts
