#pragma once
// Where the house adverts appear: a layer above every scene (under the persistent node, so a
// scene load does not take a showing advert away). It holds the banner strips at the bottom of
// the screen and at most one full-screen advert: a picture with a close button, or the rewarded
// clip, whose close button comes when its countdown ends (the skip before that pays nothing).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "promo/AdNetwork.h"

namespace engine {
class Label;
class Node;
class Sprite;
class Texture;
}  // namespace engine

namespace hearts {

class UIButton;

class HouseAdOverlay : public engine::Component {
 public:
  using Frames = std::vector<std::shared_ptr<engine::Texture>>;
  // How often the clip changes its picture.
  static constexpr double kFrameSeconds = 1.5;

  // The layer of this process, made on first use.
  static HouseAdOverlay& ensure();
  // The layer when one exists; nullptr otherwise.
  static HouseAdOverlay* current();

  // The canvas size of a banner strip.
  static engine::Vec2 bannerSize(BannerSize size);
  void showBanner(const std::string& key, std::shared_ptr<engine::Texture> picture, BannerSize size);
  void hideBanner(const std::string& key);
  void dropBanner(const std::string& key);
  bool bannerShowing(const std::string& key) const;

  // Both false while another full-screen advert is up.
  bool showInterstitial(std::shared_ptr<engine::Texture> picture, std::function<void()> closed);
  // `finished` runs when the countdown reaches 0, before the close button appears; `closed` gets
  // whether the clip was watched to its end.
  bool showClip(Frames frames, double seconds, std::function<void()> finished, std::function<void(bool)> closed);
  bool fullScreenShowing() const { return fullScreen_ != nullptr; }
  bool clipShowing() const { return fullScreen_ && clipSeconds_ > 0; }
  double clipRemaining() const { return clipRemaining_; }
  // The close button (or, during a clip, the skip).
  void closeFullScreen();

 protected:
  void awake() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  engine::Node* openFullScreen(const std::string& name);
  void finishClip();
  void showCountdown();

  engine::Node* canvas_ = nullptr;
  std::map<std::string, engine::Node*> banners_;
  engine::Node* fullScreen_ = nullptr;
  std::function<void()> interstitialClosed_;
  Frames frames_;
  engine::Sprite* clipPicture_ = nullptr;
  engine::Label* countdown_ = nullptr;
  engine::Node* countdownBadge_ = nullptr;
  engine::Node* progress_ = nullptr;
  UIButton* closeButton_ = nullptr;
  double clipSeconds_ = 0;
  double clipRemaining_ = 0;
  double clipElapsed_ = 0;
  bool clipFinished_ = false;
  std::function<void()> clipDone_;
  std::function<void(bool)> clipClosed_;
  // The layer dies with the persistent node when the engine is reset; the token says so.
  static inline HouseAdOverlay* current_ = nullptr;
  static inline std::weak_ptr<void> currentLife_;
};

}  // namespace hearts
