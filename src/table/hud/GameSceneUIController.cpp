#include "table/hud/GameSceneUIController.h"

#include "engine/Label.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "support/SoundManager.h"
#include "support/SoundSettings.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIToggle.h"

namespace hearts {

void GameSceneUIController::InitApp() {
  UIController::InitApp();
  ShowScreen(UIScreens::GameplayScreen);
  if (gamePlayScreenCoinsLabel)
    gamePlayScreenCoinsLabel->setText(std::to_string(engine::Preferences::instance().getInt("coins", 0)));
  syncTicks();
}

void GameSceneUIController::HandleBack() {
  if (Game::tweeningUI || DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  if (IsAnyWindowOpen()) {
    HideAllWindows(false);
    return;
  }
  if (Game::uiScreen < UIScreens::GameOverScreen)
    TogglePauseScreen();
  else
    QuitGame(true);
}

void GameSceneUIController::TogglePauseScreen() {
  if (Game::tweeningUI) return;
  gamePaused = !gamePaused;
  if (gamePaused) {
    syncTicks();
    ShowScreen(UIScreens::PauseScreen);
  } else {
    ShowScreen(UIScreens::GameplayScreen);
  }
}

void GameSceneUIController::syncTicks() {
  if (toggleMusicTickMark) toggleMusicTickMark->setIsOn(SoundSettings::musicEnabled(), false);
  if (toggleSFXTickMark) toggleSFXTickMark->setIsOn(SoundSettings::sfxEnabled(), false);
}

void GameSceneUIController::ToggleMusic() {
  if (SoundManager* s = SoundManager::instance()) s->ToggleMusic();
  syncTicks();
}

void GameSceneUIController::ToggleSFX() {
  if (SoundManager* s = SoundManager::instance()) s->ToggleFX();
  syncTicks();
}

void GameSceneUIController::QuitGame(bool /*foreceQuit*/) {
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION), Game::GetLocTxt(LKeys::QUIT),
                  Game::GetLocTxt(LKeys::CANCEL), [this](bool quit, bool) {
                    if (quit) ContinueToMenu();
                  });
}

void GameSceneUIController::ContinueToMenu() {
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  engine::Scenes::load("IntroScene");
}

void GameSceneUIController::updateRound(int round) {
  if (mRound) mRound->setText("#" + std::to_string(round));
}

void GameSceneUIController::updatePoints(int pointsYou, int) {
  if (mPointsYOU) mPointsYOU->setText(std::to_string(pointsYou));
}

void GameSceneUIController::updateBetAmount(int totalBet, bool) {
  if (mBetAmount) mBetAmount->setText(std::to_string(totalBet));
}

}  // namespace hearts
