/*
 * Slides a window in and out with a fade, locking while it moves and unlocking at the end. As with
 * screens, a request made while Game::tweeningUI is set is dropped along with its callback.
 */
#include "ui/UIWindow.h"

#include "engine/Node.h"
#include "ui/Game.h"
#include "ui/UIScreen.h"
#include "ui/UIServices.h"
#include "ui/UITimings.h"

namespace hearts {

void UIWindow::ShowWindow(WindowTweenCallback callback) {
  if (Game::tweeningUI) return;
  stopMotion();
  Game::setActiveWindow(this);
  const PanelMotion& m = UITimings::windowShow;
  if (fadeGroup()) {
    setOpacity(0.f);
    UIServices::playOneShot(AudioClips::Slide, 1.f);
    fade(0.f, 1.f, m.fadeSeconds, m.ease);
  }
  slide(
      panelEntryPos, {0, 0}, m.moveSeconds, m.ease,
      [this] {
        // The node is activated as the slide begins, after the opacity was set to 0, so it does
        // not flash at full strength.
        node()->setActive(true);
        applyBannerRule(this);
        lock();
      },
      [this, callback] {
        unlock();
        if (callback) callback();
      });
}

void UIWindow::CloseWindow(bool forceClose, WindowTweenCallback callback) {
  if (Game::tweeningUI) return;
  stopMotion();
  if (forceClose || !IsActive()) {
    // The banner goes back to the rule of the screen underneath, as the window no longer decides
    // it.
    applyBannerRule(Game::activeScreen());
    unlock();
    node()->setActive(false);
    if (callback) callback();
    return;
  }
  const PanelMotion& m = UITimings::windowClose;
  setOpacity(1.f);
  fade(1.f, 0.f, m.fadeSeconds, m.ease);
  slide(
      {0, 0}, panelExitPos, m.moveSeconds, m.ease,
      [this] {
        applyBannerRule(Game::activeScreen());
        lock();
      },
      [this, callback] {
        unlock();
        // Deactivation waits for the slide (0.5 s), which outlasts the fade (0.4 s).
        node()->setActive(false);
        if (callback) callback();
      });
}

}  // namespace hearts
