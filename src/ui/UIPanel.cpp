/*
 * Moves and fades a panel through the shared tween system and manages its hold on the global
 * Game::tweeningUI flag. Sliding does not take that lock by itself; lock() and unlock() are
 * separate calls. holdsLock_ records that this panel set the flag, so stopping or destroying a
 * panel that does not hold it leaves the flag alone.
 */
#include "ui/UIPanel.h"

#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/Game.h"
#include "ui/UIScreen.h"
#include "ui/UIServices.h"

namespace hearts {

bool UIPanel::IsActive() const { return node() && !node()->destroyed() && node()->activeSelf(); }

void UIPanel::applyBannerRule(const UIPanel* panel) { UIServices::banner(panel && panel->showBannerAd); }

engine::Group* UIPanel::fadeGroup() {
  // A missing group is remembered too, so a Group added after the first lookup is not noticed.
  if (!groupLooked_) {
    group_ = node()->getComponent<engine::Group>();
    groupLooked_ = true;
  }
  return group_;
}

void UIPanel::setOpacity(float alpha) {
  if (auto* g = fadeGroup()) g->alpha = alpha;
}

void UIPanel::fade(float from, float to, double seconds, engine::Ease ease) {
  engine::Group* g = fadeGroup();
  if (!g) return;
  g->alpha = from;
  engine::Tweens::instance()
      .value(g, node()->lifeToken(), from, to, seconds, [g](float v) { g->alpha = v; })
      .setEase(ease);
}

void UIPanel::placeAt(engine::Vec2 position) { node()->rect().anchoredPosition = position; }

void UIPanel::slide(engine::Vec2 from, engine::Vec2 to, double seconds, engine::Ease ease, TweenCallback started,
                    TweenCallback done) {
  placeAt(from);
  engine::Tweens::instance()
      .anchoredMove(node(), to, seconds)
      .setEase(ease)
      .onStart(std::move(started))
      .onComplete(std::move(done));
}

void UIPanel::lock() {
  Game::tweeningUI = true;
  holdsLock_ = true;
}

void UIPanel::unlock() {
  Game::tweeningUI = false;
  holdsLock_ = false;
}

void UIPanel::stopMotion() {
  // Slides are registered under the node and fades under the group, so both targets are killed.
  // The lock is released here because a dropped callback can no longer do it.
  engine::Tweens::instance().killTarget(node());
  if (auto* g = fadeGroup()) engine::Tweens::instance().killTarget(g);
  if (holdsLock_) unlock();
}

void UIPanel::onDestroy() {
  // A panel destroyed mid-slide (its scene unloaded) must not leave every later panel locked out.
  if (holdsLock_) unlock();
}

}  // namespace hearts
