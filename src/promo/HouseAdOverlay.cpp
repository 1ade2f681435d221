/*
 * Builds house adverts out of engine nodes under one persistent canvas and runs the rewarded
 * clip's countdown. The show methods hang banner strips, kept by key, or a single full-screen
 * panel below that canvas. While a clip is up, update() moves the elapsed time on and redraws
 * picture, number and bar until finishClip() swaps the countdown for the close button. Both kinds
 * of full-screen advert end in closeFullScreen(), which resets the shared state before it calls
 * back.
 */
#include "promo/HouseAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "ui/SceneCanvas.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"

namespace hearts {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using place::at;

namespace {

constexpr float kProgressHeight = 10;
// Only the width is read here: it is the length of a full progress bar.
constexpr Vec2 kCanvas{1280, 720};

Node* picture(Node* parent, const std::string& name, const RectTransform& rect, std::shared_ptr<engine::Texture> tex) {
  Node* n = UIBuild::node(parent, name, rect);
  auto* s = n->addComponent<engine::Sprite>();
  s->setTexture(std::move(tex));
  s->raycastTarget = true;  // an advert takes the clicks over it, never the panel beneath
  return n;
}

}  // namespace

HouseAdOverlay& HouseAdOverlay::ensure() {
  if (HouseAdOverlay* o = current()) return *o;
  Node* canvas = SceneCanvas::create(engine::Scenes::persistent(), "HouseAds");
  return *canvas->addComponent<HouseAdOverlay>();
}

// The raw pointer is handed out only while the life token holds; otherwise ensure() builds a new
// layer.
HouseAdOverlay* HouseAdOverlay::current() { return currentLife_.expired() ? nullptr : current_; }

void HouseAdOverlay::awake() {
  current_ = this;
  currentLife_ = lifeToken();
  canvas_ = node();
}

void HouseAdOverlay::onDestroy() {
  // Another layer may have registered since, so only the one still registered clears the statics.
  if (current_ == this) {
    current_ = nullptr;
    currentLife_.reset();
  }
}

Vec2 HouseAdOverlay::bannerSize(BannerSize size) {
  // The networks' sizes in device points, a canvas unit a point: so the strip stays below the
  // menu's lowest row of buttons.
  return size == BannerSize::IABBanner ? Vec2{468, 60} : Vec2{320, 50};
}

void HouseAdOverlay::showBanner(const std::string& key, std::shared_ptr<engine::Texture> tex, BannerSize size) {
  // operator[] adds a null entry for a new key and the reference fills it in place, so the other
  // banner methods can use the node unchecked.
  Node*& strip = banners_[key];
  // A known key is only made visible again: its texture and size stay as they were until
  // dropBanner() removes the strip.
  if (!strip) {
    Vec2 s = bannerSize(size);
    // Raised by half its height from the bottom edge: a 50 unit strip is centred 25 units above
    // it.
    strip = picture(canvas_, "Banner_" + key, at({0.5f, 1}, {0, -s.y / 2}, s), std::move(tex));
  }
  strip->setActive(true);
  // Full-screen adverts stay above the strip.
  if (fullScreen_) fullScreen_->setAsLastSibling();
}

void HouseAdOverlay::hideBanner(const std::string& key) {
  if (auto it = banners_.find(key); it != banners_.end()) it->second->setActive(false);
}

void HouseAdOverlay::dropBanner(const std::string& key) {
  if (auto it = banners_.find(key); it != banners_.end()) {
    it->second->destroy();
    banners_.erase(it);
  }
}

bool HouseAdOverlay::bannerShowing(const std::string& key) const {
  auto it = banners_.find(key);
  return it != banners_.end() && it->second->activeSelf();
}

Node* HouseAdOverlay::openFullScreen(const std::string& name) {
  // A non-null fullScreen_ is what makes both show methods refuse a second advert.
  fullScreen_ = UIBuild::panel(canvas_, name, RectTransform::stretch(), engine::Color::rgba8(0, 0, 0, 235), 0);
  return fullScreen_;
}

bool HouseAdOverlay::showInterstitial(std::shared_ptr<engine::Texture> tex, std::function<void()> closed) {
  if (fullScreen_) return false;
  Node* screen = openFullScreen("HouseInterstitial");
  picture(screen, "Picture", RectTransform::stretch(), std::move(tex));
  closeButton_ = UIBuild::plainButton(
      screen, "Close", at({1, 0}, {-52, 52}, {72, 72}), "button.round", "✕", [this] { closeFullScreen(); },
      "text.round");
  interstitialClosed_ = std::move(closed);
  // Zero marks the advert as a picture; clipShowing() and closeFullScreen() tell the two kinds
  // apart by it.
  clipSeconds_ = 0;
  return true;
}

bool HouseAdOverlay::showClip(Frames frames, double seconds, std::function<void()> finished,
                              std::function<void(bool)> closed) {
  // Empty frames would mean a modulo by zero in update(), and zero seconds a division by zero in
  // showCountdown(). The negated test turns NaN away too.
  if (fullScreen_ || frames.empty() || !(seconds > 0)) return false;
  Node* screen = openFullScreen("HouseRewardedClip");
  frames_ = std::move(frames);
  clipPicture_ = picture(screen, "Picture", RectTransform::stretch(), frames_[0])->getComponent<engine::Sprite>();
  UIBuild::plainButton(
      screen, "Skip", at({0, 0}, {44, 44}, {56, 56}), "button.secondary", "✕", [this] { closeFullScreen(); },
      "text.small");
  countdownBadge_ = UIBuild::panel(screen, "Countdown", at({1, 0}, {-52, 52}, {76, 76}), UIPalette::dim, 38);
  countdown_ = UIBuild::text(countdownBadge_, "Seconds", RectTransform::stretch(), "", "text.heading");
  Node* track = UIBuild::panel(screen, "Track", at({0.5f, 1}, {0, -kProgressHeight / 2}, {kCanvas.x, kProgressHeight}),
                               engine::Color::rgba8(0, 0, 0, 160), 0);
  // It starts with no width at the track's left end, and showCountdown() widens it to the right.
  progress_ = UIBuild::panel(
      track, "Progress", RectTransform::fixed({0, 0.5f}, {0, 0}, {0, kProgressHeight}, {0, 0.5f}), UIPalette::gold, 0);
  closeButton_ = UIBuild::plainButton(
      screen, "Close", at({1, 0}, {-52, 52}, {72, 72}), "button.round", "✕", [this] { closeFullScreen(); },
      "text.round");
  // It shares its spot with the countdown badge, so it stays hidden until finishClip() swaps them.
  closeButton_->node()->setActive(false);
  // Must be set before showCountdown(), which divides by clipSeconds_.
  clipSeconds_ = clipRemaining_ = seconds;
  clipElapsed_ = 0;
  clipFinished_ = false;
  clipDone_ = std::move(finished);
  clipClosed_ = std::move(closed);
  showCountdown();
  return true;
}

void HouseAdOverlay::showCountdown() {
  // Rounded up, so 0.3 seconds left still reads 1 and 0 appears only at the end.
  if (countdown_) countdown_->setText(std::to_string(static_cast<int>(std::ceil(clipRemaining_))));
  if (progress_) {
    RectTransform r = progress_->rect();
    // After 7.5 of 30 seconds the bar is 320 of 1280 units wide.
    r.sizeDelta.x = static_cast<float>(kCanvas.x * (clipElapsed_ / clipSeconds_));
    progress_->setRect(r);
  }
}

void HouseAdOverlay::update(float dt) {
  // The clipFinished_ test keeps finishClip() from running again on later frames.
  if (!clipShowing() || clipFinished_) return;
  // The cap makes the remaining time end at exactly 0 and the bar no longer than its track.
  clipElapsed_ = std::min(clipSeconds_, clipElapsed_ + dt);
  clipRemaining_ = clipSeconds_ - clipElapsed_;
  // The pictures repeat when the clip outlasts them: at 4 seconds the index is 2, which with two
  // frames wraps to 0.
  size_t frame = static_cast<size_t>(clipElapsed_ / kFrameSeconds) % frames_.size();
  if (clipPicture_) clipPicture_->setTexture(frames_[frame]);
  showCountdown();
  if (clipRemaining_ <= 0) finishClip();
}

void HouseAdOverlay::finishClip() {
  clipFinished_ = true;
  countdownBadge_->setActive(false);
  closeButton_->node()->setActive(true);
  // Called last and from a local, because the callback may itself close the advert, which clears
  // clipDone_ and the node pointers used above.
  if (auto done = std::move(clipDone_)) done();
}

void HouseAdOverlay::closeFullScreen() {
  if (!fullScreen_) return;
  fullScreen_->destroy();
  fullScreen_ = nullptr;
  clipPicture_ = nullptr;
  countdown_ = nullptr;
  countdownBadge_ = nullptr;
  progress_ = nullptr;
  closeButton_ = nullptr;
  frames_.clear();
  // Read before the reset, as the callbacks run after it; by then fullScreen_ is null, so a
  // callback can open the next advert.
  bool wasClip = clipSeconds_ > 0, finished = clipFinished_;
  clipSeconds_ = clipRemaining_ = 0;
  clipDone_ = nullptr;
  if (wasClip) {
    if (auto closed = std::move(clipClosed_)) closed(finished);
  } else if (auto closed = std::move(interstitialClosed_)) {
    closed();
  }
}

}  // namespace hearts
