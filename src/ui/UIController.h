#pragma once
// The one screen controller of a scene: it owns the scene's screens and windows, shows at most one
// of each at a time, routes the back key to HandleBack, and guards online actions.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/UIScreen.h"
#include "ui/UIScreens.h"
#include "ui/UIWindow.h"

namespace hearts {

class UIController : public engine::Component {
 public:
  using ScreenTweenCallback = UIScreen::ScreenTweenCallback;
  using WindowTweenCallback = UIWindow::WindowTweenCallback;

  std::vector<UIScreen*> screens;
  std::vector<UIWindow*> windows;

  // Scene start: localisation, then every screen and window closed at once.
  virtual void InitApp();
  virtual void HandleBack() {}
  virtual void OnUIStateChanged(UIScreens /*state*/) {}

  void HideAllScreens();
  void HideAllWindows(bool forceClose);
  void ShowScreen(UIScreens screenName, ScreenTweenCallback callback = nullptr, bool forceClose = false);
  void HideScreen(UIScreens state, bool forceClose = false, ScreenTweenCallback callback = nullptr);
  void ShowWindow(UIWindows windowName, WindowTweenCallback callback = nullptr, bool forceClose = false);
  void HideWindow(UIWindows windowName, WindowTweenCallback callback = nullptr);
  UIScreen* GetScreen(UIScreens name) const;
  UIWindow* GetWindow(UIWindows name) const;
  bool IsAnyWindowOpen() const;

  // Both show their dialog only when asked, and return the current truth either way.
  bool CheckIfConnectedToInternet(bool showDialog, std::function<void()> noInternetCallback = nullptr);
  bool CheckIfLoggedInToCurrentSession(bool showDialog, std::function<void()> loginCallback = nullptr);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void onDestroy() override;

 private:
  void showScreenNow(UIScreens screenName, ScreenTweenCallback callback);
  void showWindowNow(UIWindows windowName, WindowTweenCallback callback);

  engine::Event<UIScreens>::Subscription stateSub_;
  engine::Event<>::Subscription backSub_;
};

}  // namespace hearts
