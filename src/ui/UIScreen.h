#pragma once
// A full page. It slides in from panelEntryPos to the origin and out to panelExitPos; the UI
// state becomes this screen's name only once it has finished coming in.
#include "ui/UIPanel.h"
#include "ui/UIScreens.h"

namespace hearts {

class UIScreen : public UIPanel {
 public:
  using ScreenTweenCallback = std::function<void()>;

  UIScreen() = default;
  explicit UIScreen(UIScreens name) : screenName(name) {}

  UIScreens screenName = UIScreens::SplashScreen;
  bool hasEntryAnimation = true;
  bool hasExitAnimation = true;

  void ShowScreen(ScreenTweenCallback callback);
  void CloseScreen(bool forceClose, ScreenTweenCallback callback);
};

}  // namespace hearts
