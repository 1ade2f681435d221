#include "shell/IntroScreenUIController.h"

#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "support/SoundManager.h"
#include "support/SoundSettings.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIButton.h"
#include "ui/UIGraphic.h"
#include "ui/UIServices.h"
#include "ui/UIToggle.h"

namespace hearts {

void IntroScreenUIController::onEnable() {
  UIController::onEnable();
  musicSub_ = SoundManager::onMusicToggleEvent().subscribe([this](bool) { syncTicks(); });
  fxSub_ = SoundManager::onFXToggleEvent().subscribe([this](bool) { syncTicks(); });
}

void IntroScreenUIController::onDisable() {
  UIController::onDisable();
  musicSub_.reset();
  fxSub_.reset();
}

void IntroScreenUIController::InitApp() {
  UIController::InitApp();
  if (versionLabel) versionLabel->setText(std::string("V ") + HEARTS_VERSION);
  if (CheckIfLoggedInToCurrentSession(false)) {
    ContinueToMainMenu();
  } else {
    ShowScreen(UIScreens::SplashScreen);
    invoke("CloseSplashScreen", splashScreenDisplayDuration, [this] { CloseSplashScreen(); });
  }
  for (size_t i = 0; i < settingsLanguageButtons.size(); ++i)
    if (UIButton* b = settingsLanguageButtons[i]) {
      auto code = static_cast<GD_LangCode>(i);
      b->onButtonPressAction += [this, code] { ChangeLanguage(code); };
    }
  RefreshLanguageColours();
  syncTicks();
}

void IntroScreenUIController::OnUIStateChanged(UIScreens state) {
  if (state == UIScreens::SettingsScreen) RefreshLanguageColours();
}

void IntroScreenUIController::CloseSplashScreen() {
  HideScreen(UIScreens::SplashScreen, false, [this] { ContinueToMainMenu(); });
}

void IntroScreenUIController::ContinueToMainMenu() {
  DialogBox::HideLoadingScreen();
  if (mainMenuProfileNameLabel) {
    std::string name = engine::Preferences::instance().getString("playerName", "Player");
    mainMenuProfileNameLabel->setText(name.substr(0, name.find(' ')).substr(0, 8));
  }
  if (mainMenuCoinsLabel) mainMenuCoinsLabel->setText(std::to_string(engine::Preferences::instance().getInt("coins", 0)));
  ShowScreen(UIScreens::MainMenuScreen);
}

void IntroScreenUIController::ShowSettingsScreen() {
  HideScreen(UIScreens::MainMenuScreen, false, [this] { ShowScreen(UIScreens::SettingsScreen); });
  RefreshLanguageColours();
  syncTicks();
}

void IntroScreenUIController::CloseSettingsScreen() {
  HideScreen(UIScreens::SettingsScreen, false, [this] { ShowScreen(UIScreens::MainMenuScreen); });
}

void IntroScreenUIController::syncTicks() {
  if (musicToggle) musicToggle->setIsOn(SoundSettings::musicEnabled(), false);
  if (sfxToggle) sfxToggle->setIsOn(SoundSettings::sfxEnabled(), false);
}

void IntroScreenUIController::ToggleMusic() {
  if (SoundManager* s = SoundManager::instance()) s->ToggleMusic();
  syncTicks();
}

void IntroScreenUIController::ToggleSFX() {
  if (SoundManager* s = SoundManager::instance()) s->ToggleFX();
  syncTicks();
}

void IntroScreenUIController::ChangeLanguage(GD_LangCode code) {
  engine::Preferences::instance().setInt("defaultLangSelected", 1);
  engine::Preferences::instance().setString(Localization::kLanguagePref, toString(code));
  UIServices::playOneShot(AudioClips::ButtonTap, 1.f);
  Localization::SetLanguage(code);
  RefreshLanguageColours();
}

void IntroScreenUIController::RefreshLanguageColours() {
  auto current = static_cast<size_t>(Localization::CurrentLanguage());
  for (size_t i = 0; i < settingsLanguageButtons.size(); ++i)
    if (UIButton* b = settingsLanguageButtons[i])
      if (auto* l = UIGraphic::firstLabel(b->node()))
        l->setColor((i == current ? langSelectedColor : langDeselectedColor).withAlpha(l->color().a));
}

void IntroScreenUIController::ShowLoginScreenButtons() {
  bool chosen = engine::Preferences::instance().getInt("defaultLangSelected", 0) == 1;
  if (selectLangButtons) selectLangButtons->setActive(!chosen);
  if (loginButtons) loginButtons->setActive(chosen);
}

void IntroScreenUIController::PlayOffline() {
  // The table is a scene of its own; until it is part of the build, say so instead of failing.
  if (!engine::Scenes::load("GameScene")) {
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG), 2.0);
    return;
  }
  engine::Scenes::loadAdditive("GameSceneHUD");
}

void IntroScreenUIController::HandleBack() {
  if (Game::tweeningUI || DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  UIScreens state = Game::uiScreen;
  if (state >= UIScreens::SettingsScreen) {
    if (IsAnyWindowOpen())
      HideAllWindows(false);
    else
      ShowScreen(static_cast<UIScreens>(static_cast<int>(state) - 1));
    return;
  }
  if (state == UIScreens::LoginScreen || state == UIScreens::MainMenuScreen) {
    if (IsAnyWindowOpen()) {
      HideAllWindows(false);
      return;
    }
    DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION), Game::GetLocTxt(LKeys::QUIT),
                    Game::GetLocTxt(LKeys::CANCEL),
                    [](bool quit, bool) {
                      if (quit)
                        if (auto* app = engine::App::current()) app->requestQuit(0);
                    },
                    false, false, true);
  }
}

}  // namespace hearts
