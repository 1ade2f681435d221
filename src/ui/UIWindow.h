#pragma once
// A pop-up panel over the current screen. Windows do not stack: the controller closes the open
// one before another comes in.
#include "ui/UIPanel.h"
#include "ui/UIScreens.h"

namespace hearts {

class UIWindow : public UIPanel {
 public:
  using WindowTweenCallback = std::function<void()>;

  UIWindow() = default;
  explicit UIWindow(UIWindows name) : windowName(name) {}

  UIWindows windowName = UIWindows::GuestLoginWindow;

  void ShowWindow(WindowTweenCallback callback);
  void CloseWindow(bool forceClose) { CloseWindow(forceClose, nullptr); }
  void CloseWindow(bool forceClose, WindowTweenCallback callback);
};

}  // namespace hearts
