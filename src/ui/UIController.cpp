/*
 * Shows and hides the registered screens and windows, aiming at one of each at a time. A show
 * request closes the active panel first and opens the requested one from that close's callback, so
 * the two do not overlap. Screens and windows are handled separately: opening a window leaves the
 * screen beneath it alone. State changes and the back key arrive through subscriptions held only
 * while the controller is enabled.
 */
#include "ui/UIController.h"

#include "engine/Input.h"
#include "engine/Node.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/Localization.h"
#include "ui/UIServices.h"

namespace hearts {

void UIController::onEnable() {
  stateSub_ = Game::onUIStateChangedEvent().subscribe([this](UIScreens s) { OnUIStateChanged(s); });
  // Handled as the key arrives, before any component of the frame runs, so that the state the
  // handler sees (a loading screen, a dialog) is the one the player saw when pressing.
  backSub_ = engine::Input::onBack().subscribe([this] { HandleBack(); });
}

void UIController::onDisable() {
  stateSub_.reset();
  backSub_.reset();
}

void UIController::start() { InitApp(); }

// Drops delayed calls still waiting, so none of them reaches a destroyed controller.
void UIController::onDestroy() { cancelAllInvokes(); }

// Runs from start, so panels must be registered by then to be closed here. The language is set up
// before any panel is touched.
void UIController::InitApp() {
  Localization::Init();
  HideAllScreens();
  HideAllWindows(true);
}

void UIController::HideAllScreens() {
  for (UIScreen* s : screens)
    if (s && s->IsActive()) s->CloseScreen(true, nullptr);
}

void UIController::HideAllWindows(bool forceClose) {
  for (UIWindow* w : windows)
    if (w && w->IsActive()) w->CloseWindow(forceClose, nullptr);
}

// A linear search that skips null entries and returns null for a name nobody registered, which
// callers have to check.
UIScreen* UIController::GetScreen(UIScreens name) const {
  for (UIScreen* s : screens)
    if (s && s->screenName == name) return s;
  return nullptr;
}

UIWindow* UIController::GetWindow(UIWindows name) const {
  for (UIWindow* w : windows)
    if (w && w->windowName == name) return w;
  return nullptr;
}

bool UIController::IsAnyWindowOpen() const {
  for (UIWindow* w : windows)
    if (w && w->IsActive()) return true;
  return false;
}

void UIController::ShowScreen(UIScreens screenName, ScreenTweenCallback callback, bool forceClose) {
  UIScreen* active = nullptr;
  for (UIScreen* s : screens)
    if (s && s->IsActive()) {
      active = s;
      break;
    }
  UIServices::log(std::string("ShowScreen ") + toString(screenName) + " screenName " +
                  (active ? toString(active->screenName) : "Null"));
  // The callback belongs to the coming show, not to this close, so it is copied along until the
  // new screen opens.
  if (active) {
    // Even the requested screen itself closes first, so re-showing it plays close then show.
    active->CloseScreen(forceClose, [this, screenName, callback] { showScreenNow(screenName, callback); });
    return;
  }
  showScreenNow(screenName, callback);
}

void UIController::showScreenNow(UIScreens screenName, ScreenTweenCallback callback) {
  UIScreen* s = GetScreen(screenName);
  // An unknown name is only logged and the callback does not run; a screen that was active has
  // already been closed by this point.
  if (!s) {
    UIServices::log(std::string("Error: Did not find the screen ") + toString(screenName));
    return;
  }
  s->ShowScreen(std::move(callback));
}

void UIController::HideScreen(UIScreens state, bool forceClose, ScreenTweenCallback callback) {
  UIScreen* s = GetScreen(state);
  // A screen that does not exist counts as hidden, so the callback still runs and a chain of steps
  // goes on.
  if (!s) {
    if (callback) callback();
    return;
  }
  s->CloseScreen(forceClose, std::move(callback));
}

// Follows the same path as ShowScreen: only the first active window found is closed, and asking
// for the one already open closes and reopens it.
void UIController::ShowWindow(UIWindows windowName, WindowTweenCallback callback, bool forceClose) {
  UIServices::log(std::string("ShowWindow ") + toString(windowName));
  UIWindow* open = nullptr;
  for (UIWindow* w : windows)
    if (w && w->IsActive()) {
      open = w;
      break;
    }
  if (open) {
    UIServices::log("Force Closing OpenWindow " + open->node()->name());
    open->CloseWindow(forceClose, [this, windowName, callback] { showWindowNow(windowName, callback); });
    return;
  }
  showWindowNow(windowName, callback);
}

void UIController::showWindowNow(UIWindows windowName, WindowTweenCallback callback) {
  UIWindow* w = GetWindow(windowName);
  if (!w) {
    UIServices::log(std::string("Error: Did not find the window ") + toString(windowName));
    return;
  }
  w->ShowWindow(std::move(callback));
}

// Never forces the close; a missing window runs the callback at once, as in HideScreen.
void UIController::HideWindow(UIWindows windowName, WindowTweenCallback callback) {
  UIWindow* w = GetWindow(windowName);
  if (!w) {
    if (callback) callback();
    return;
  }
  w->CloseWindow(false, std::move(callback));
}

// Returns the answer at once without waiting for the dialog. The callback runs only after the
// player answers it, so with showDialog false, or when connected, it is never called.
bool UIController::CheckIfConnectedToInternet(bool showDialog, std::function<void()> noInternetCallback) {
  bool connected = Game::isConnectedToInternet();
  if (!connected && showDialog) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    [noInternetCallback](bool, bool) {
                      if (noInternetCallback) noInternetCallback();
                    });
  }
  return connected;
}

// The callback marks the dialog's dismissal, not a completed login; the caller starts any login
// from there.
bool UIController::CheckIfLoggedInToCurrentSession(bool showDialog, std::function<void()> loginCallback) {
  bool loggedIn = UIServices::loggedInToCurrentSession();
  if (!loggedIn && showDialog) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTLOGGEDINMESSAGE),
                    Game::GetLocTxt(LKeys::OK), [loginCallback](bool, bool) {
                      if (loginCallback) loginCallback();
                    });
  }
  return loggedIn;
}

}  // namespace hearts
