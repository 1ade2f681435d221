/*
 * Brings a full page in and out, either by a slide with a fade or at once. Both directions do
 * nothing while Game::tweeningUI is set, and a request dropped that way never runs its callback.
 * Otherwise any motion in progress is stopped first.
 */
#include "ui/UIScreen.h"

#include "engine/Node.h"
#include "ui/Game.h"
#include "ui/UIServices.h"
#include "ui/UITimings.h"

namespace hearts {

void UIScreen::ShowScreen(ScreenTweenCallback callback) {
  if (Game::tweeningUI) return;
  stopMotion();
  Game::setActiveScreen(this);
  if (hasEntryAnimation) {
    const PanelMotion& m = UITimings::screenShow;
    placeAt(panelEntryPos);
    fade(0.f, 1.f, m.fadeSeconds, m.ease);
    UIServices::playOneShot(AudioClips::Slide, 1.f);
    node()->setActive(true);
    slide(
        panelEntryPos, {0, 0}, m.moveSeconds, m.ease,
        [this] {
          applyBannerRule(this);
          lock();
        },
        [this, callback] {
          unlock();
          // The state changes before the callback runs, so a callback that reads it finds this
          // screen.
          Game::SetUIState(screenName);
          if (callback) callback();
        });
    return;
  }
  unlock();
  placeAt({0, 0});
  node()->setActive(true);
  setOpacity(1.f);
  Game::SetUIState(screenName);
  if (callback) callback();
}

void UIScreen::CloseScreen(bool forceClose, ScreenTweenCallback callback) {
  if (Game::tweeningUI) return;
  stopMotion();
  if (hasExitAnimation && !forceClose && IsActive()) {
    const PanelMotion& m = UITimings::screenClose;
    setOpacity(1.f);
    fade(1.f, 0.f, m.fadeSeconds, m.ease);
    slide(
        {0, 0}, panelExitPos, m.moveSeconds, m.ease, [this] { lock(); },
        [this, callback] {
          unlock();
          // The node stays active until the slide ends, since it has to be visible while it
          // leaves.
          node()->setActive(false);
          if (callback) callback();
        });
    return;
  }
  unlock();
  // A forced close of a screen that has an exit animation keeps its opacity; ShowScreen sets or
  // fades it again.
  if (!hasExitAnimation) setOpacity(0.f);
  node()->setActive(false);
  if (callback) callback();
}

}  // namespace hearts
