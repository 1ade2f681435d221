/*
 * Keeps the process-wide interface state and announces changes to it. Each active panel is stored
 * as a raw pointer beside a weak life token, and the getters test the token first, so the pointer
 * is not handed out once the token has expired.
 */
#include "ui/Game.h"

#include "engine/App.h"
#include "engine/Platform.h"
#include "ui/Localization.h"
#include "ui/UIScreen.h"
#include "ui/UIServices.h"
#include "ui/UIWindow.h"

namespace hearts {

UIScreen* Game::activeScreen() { return activeScreenLife_.expired() ? nullptr : activeScreen_; }
UIWindow* Game::activeWindow() { return activeWindowLife_.expired() ? nullptr : activeWindow_; }

// Pointer and token are set together; null stores an empty token, which counts as expired.
void Game::setActiveScreen(UIScreen* screen) {
  activeScreen_ = screen;
  activeScreenLife_ = screen ? screen->lifeToken() : std::weak_ptr<void>();
}

void Game::setActiveWindow(UIWindow* window) {
  activeWindow_ = window;
  activeWindowLife_ = window ? window->lifeToken() : std::weak_ptr<void>();
}

engine::Event<UIScreens>& Game::onUIStateChangedEvent() {
  static engine::Event<UIScreens> e;
  return e;
}

engine::Event<const std::string&, const std::string&>& Game::onMessageRecievedEvent() {
  static engine::Event<const std::string&, const std::string&> e;
  return e;
}

// Both state fields are updated before the event is raised, so a listener can read the new state
// and the one it replaced.
void Game::SetUIState(UIScreens state) {
  prevUIScreen = uiScreen;
  uiScreen = state;
  UIServices::log(std::string("SetUIState ") + toString(state));
  if (onUIStateChangedEvent().count() > 0) onUIStateChangedEvent().raise(state);
}

bool Game::isConnectedToInternet() {
  return engine::Platform::reachability() != engine::Platform::Reachability::NotReachable;
}

std::string Game::GetLocTxt(LKeys key) { return Localization::GetLocalizedString(toString(key)); }

// A square surface, aspect exactly 1.0, counts as landscape.
bool Game::isPortrait() { return engine::App::aspect() < 1.0f; }

void Game::reset() {
  uiScreen = prevUIScreen = UIScreens::SplashScreen;
  tweeningUI = false;
  setActiveScreen(nullptr);
  setActiveWindow(nullptr);
  didInitializeNotification = false;
  didCheckForNotification = false;
  useGameSkinCleaner = false;
  modifyUIWhilePlaying = false;
}

}  // namespace hearts
