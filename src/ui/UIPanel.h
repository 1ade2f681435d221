#pragma once
// What screens and windows share: a panel node that slides between an entry position, the
// origin and an exit position (anchored positions) while its fade group changes opacity, and the
// hold on the process-wide transition lock while it moves.
#include <functional>

#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace hearts {

class UIPanel : public engine::Component {
 public:
  UIPanel() { skipUpdates(); }
  using TweenCallback = std::function<void()>;

  engine::Vec2 panelEntryPos{0, 0};
  engine::Vec2 panelExitPos{0, 0};
  bool showBannerAd = true;

  bool IsActive() const;
  // Whether this panel's own animation holds the transition lock now.
  bool holdsLock() const { return holdsLock_; }

  // The banner rule: the banner shows while a panel that wants it is coming in.
  static void applyBannerRule(const UIPanel* panel);

 protected:
  engine::Group* fadeGroup();
  void setOpacity(float alpha);
  void fade(float from, float to, double seconds, engine::Ease ease);
  // Slides the panel; `started` runs on the first animated frame, `done` when it arrives.
  void slide(engine::Vec2 from, engine::Vec2 to, double seconds, engine::Ease ease, TweenCallback started,
             TweenCallback done);
  void placeAt(engine::Vec2 position);
  void lock();
  void unlock();
  // Drops animations queued but not yet started (their callbacks with them).
  void stopMotion();
  void onDestroy() override;

 private:
  engine::Group* group_ = nullptr;
  bool groupLooked_ = false;
  bool holdsLock_ = false;
};

}  // namespace hearts
