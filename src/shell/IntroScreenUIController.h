#pragma once
// The intro scene's screen controller. For now: the splash runs into the main menu; the menu's
// big button starts an offline table; settings switch music, effects and language. The login
// flow, the menu's windows and their contents are filled in by the app-shell work.
#include <array>
#include <vector>

#include "engine/Event.h"
#include "ui/Localization.h"
#include "ui/UIController.h"

namespace engine {
class Label;
class Node;
}

namespace hearts {

class UIButton;
class UIToggle;

class IntroScreenUIController : public UIController {
 public:
  float splashScreenDisplayDuration = 2.0f;

  // Scene references, set by the scene builder.
  engine::Label* splashScreenStatusLabel = nullptr;
  engine::Label* versionLabel = nullptr;
  engine::Node* loginButtons = nullptr;
  engine::Node* selectLangButtons = nullptr;
  engine::Label* mainMenuProfileNameLabel = nullptr;
  engine::Label* mainMenuCoinsLabel = nullptr;
  UIToggle* musicToggle = nullptr;
  UIToggle* sfxToggle = nullptr;
  std::array<UIButton*, kLanguageCount> settingsLanguageButtons{};
  engine::Color langSelectedColor{0.91f, 0.71f, 0.30f, 1};
  engine::Color langDeselectedColor{1.0f, 0.96f, 0.88f, 1};

  void InitApp() override;
  void OnUIStateChanged(UIScreens state) override;
  void HandleBack() override;

  void CloseSplashScreen();
  void ContinueToMainMenu();
  void ShowSettingsScreen();
  void CloseSettingsScreen();
  void ToggleMusic();
  void ToggleSFX();
  void ChangeLanguage(GD_LangCode code);
  void PlayOffline();
  void ShowLoginScreenButtons();
  void RefreshLanguageColours();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void syncTicks();
  engine::Event<bool>::Subscription musicSub_, fxSub_;
};

}  // namespace hearts
