#include "table/hud/GameSceneUIController.h"

#include <cmath>

#include "backend/AchievementsHandler.h"
#include "backend/Currency.h"
#include "backend/FacebookManager.h"
#include "backend/PlayerLevels.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/Tween.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "support/SoundManager.h"
#include "support/SoundSettings.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/TableEvents.h"
#include "match/Match.h"
#include "table/hud/HudHelpText.h"
#include "table/hud/UIChatPopup.h"
#include "table/hud/UIGameOverPanel.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIToggle.h"

namespace hearts {

GameScene* GameSceneUIController::table() {
  engine::Node* scene = engine::Scenes::root("GameScene");
  return scene ? scene->getComponentInChildren<GameScene>() : nullptr;
}

void GameSceneUIController::onEnable() {
  UIController::onEnable();
  auto coins = [this](int from, int to) { onCoinsChanged(from, to); };
  onlineCoins_ = Currency::OnPlayerCoinsUpdatedEvent().subscribe(coins);
  offlineCoins_ = PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent().subscribe(coins);
  xp_ = PlayerProfile::onPlayerXPModifiedEvent().subscribe([](int) {
    PlayerLevels::GetPlayerLevel([](int, float, bool didLevelup) {
      if (!didLevelup) return;
      for (const char* a : {"completelevel2", "completelevel5", "completelevel10"})
        AchievementsHandler::instance().IncrementAchievement(a, 1);
    });
  });
  language_ = Localization::OnLanguageChanged().subscribe([this] { fillHelpTexts(); });
  roundShown_ = TableEvents::onRoundShown().subscribe([this](int round, int total) {
    updateRound(round);
    updatePoints(total, 0);
  });
  potShown_ = TableEvents::onPotShown().subscribe([this](int pot, bool animate) { updateBetAmount(pot, animate); });
  results_ = TableEvents::onResults().subscribe([this](GameScene& t, bool over) {
    updatePoints(t.match().total(0), 0);
    // The results take the screen: a chat window open over the last trick closes first.
    if (mChatPopup && mChatPopup->showingChatWindow()) HideChatWindow();
    showResults(&t, over);
  });
  // The result rows keep what they show while the screen slides away; the panel clears them as it
  // next opens.
  gameplay_ = TableEvents::onGameplay().subscribe([this] { showGameplay(); });
  noCoins_ = TableEvents::onNoCoins().subscribe([this] { ShowNoCoinsDialog(); });
  // The chat button comes with the cards: by then the table knows whether it is online.
  dealt_ = CardManager::onCardDealt().subscribe([this] { showChatButton(); });
  chat_ = Game::onMessageRecievedEvent().subscribe([this](const std::string& sender, const std::string& message) {
    if (mChatPopup) mChatPopup->OnMessageRecieved(sender, message);
  });
}

void GameSceneUIController::onDisable() {
  UIController::onDisable();
  onlineCoins_.reset();
  offlineCoins_.reset();
  xp_.reset();
  language_.reset();
  roundShown_.reset();
  potShown_.reset();
  results_.reset();
  gameplay_.reset();
  noCoins_.reset();
  dealt_.reset();
  chat_.reset();
}

void GameSceneUIController::holdTable(bool held) {
  if (GameScene* t = table()) t->setHeld(held);
}

void GameSceneUIController::InitApp() {
  UIController::InitApp();
  ShowScreen(UIScreens::GameplayScreen);
  coinsTarget_ = PlayerProfile::totalCoins();
  if (gamePlayScreenCoinsLabel) gamePlayScreenCoinsLabel->setText(std::to_string(coinsTarget_));
  // Chat is between the people at an online table; offline there is nobody to talk to.
  if (mChatButton) mChatButton->setActive(false);
  fillHelpTexts();
  syncTicks();
}

void GameSceneUIController::update(float) {
  // Not every balance change raises an event (the device balance does so only in the offline
  // skin), so the label also follows the profile itself. The account's balance is read every
  // frame; the device's lives in the preferences and can only differ once they have changed.
  const bool backend = PlayerProfile::backendMode();
  const std::uint64_t revision = engine::Preferences::instance().revision();
  if (!backend && !coinsSeenBackend_ && revision == coinsSeenRevision_) return;
  coinsSeenBackend_ = backend;
  coinsSeenRevision_ = revision;
  int now = PlayerProfile::totalCoins();
  if (now != coinsTarget_) onCoinsChanged(coinsTarget_, now);
}

void GameSceneUIController::onCoinsChanged(int from, int to) {
  if (to == coinsTarget_) return;
  coinsTarget_ = to;
  countLabel(gamePlayScreenCoinsLabel, from, to);
}

void GameSceneUIController::countLabel(engine::Label* label, int from, int to) {
  if (!label) return;
  engine::Tweens::instance().killTarget(label);
  label->setText(std::to_string(from));
  engine::Tweens::instance()
      .value(label, label->node()->lifeToken(), static_cast<float>(from), static_cast<float>(to), kCountSeconds,
             [label](float v) { label->setText(std::to_string(static_cast<long>(std::lround(v)))); })
      .setEase(engine::Ease::OutCubic)
      .setDelay(kCountDelay);
}

void GameSceneUIController::HandleBack() {
  if (DialogBox::showingLoadingScreen()) return;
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
  holdTable(gamePaused);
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
  if (SoundManager* s = SoundManager::instance())
    s->ToggleMusic();
  else
    SoundSettings::setMusicEnabled(!SoundSettings::musicEnabled());
  syncTicks();
}

void GameSceneUIController::ToggleSFX() {
  if (SoundManager* s = SoundManager::instance())
    s->ToggleFX();
  else
    SoundSettings::setSfxEnabled(!SoundSettings::sfxEnabled());
  syncTicks();
}

void GameSceneUIController::saveOfflineGame() {
  if (GameConsts::PLAY_MODE != PlayMode::Offline) return;
  if (GameScene* t = table()) t->saveGame();
}

void GameSceneUIController::QuitGame(bool /*foreceQuit*/) {
  holdTable(true);
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION), Game::GetLocTxt(LKeys::QUIT),
                  Game::GetLocTxt(LKeys::CANCEL), [this](bool quit, bool) {
                    if (!quit) {
                      holdTable(gamePaused);
                      return;
                    }
                    saveOfflineGame();
                    invoke("exitAdvert", kExitAdvertDelay,
                           [] { AdsManager::instance().ShowAndroidExitInterstitial(); });
                    auto leave = [this] {
                      DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
                      leaveTable();
                    };
                    UIScreen* pause = GetScreen(UIScreens::PauseScreen);
                    if (pause && pause->IsActive() && !Game::tweeningUI)
                      HideScreen(UIScreens::PauseScreen, false, leave);
                    else
                      leave();
                  });
}

void GameSceneUIController::leaveTable() {
  // Offline there is no room to hand over or leave: the table only stops its countdown. Online a
  // master hands its role on before it goes.
  auto toMenu = [] { engine::Scenes::load("IntroScene"); };
  if (GameScene* t = table()) {
    t->leaveTable(toMenu);
    return;
  }
  toMenu();
}

void GameSceneUIController::onHomeBtnTap() {
  holdTable(true);
  DialogBox::Show(
      Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION), Game::GetLocTxt(LKeys::QUIT),
      Game::GetLocTxt(LKeys::CANCEL),
      [this](bool quit, bool) {
        if (quit)
          QuitToMainMenu();
        else
          holdTable(gamePaused);
      },
      false, false, true);
}

void GameSceneUIController::QuitToMainMenu() {
  if (GameScene* t = table())
    if (t->mPhotonMgr) t->mPhotonMgr->stopNewGameNotice();
  saveOfflineGame();
  ContinueToMenu();
  AdsManager::instance().ShowInterstitial(false);
}

void GameSceneUIController::ContinueToMenu() {
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  leaveTable();
}

void GameSceneUIController::ShareGame() { FacebookManager::instance().Share(); }

void GameSceneUIController::RetryGame() {
  GameScene* t = table();
  if (!t) return;
  // Friends at a private table play on together: they are asked for a rematch.
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) {
    t->requestRematch();
    return;
  }
  // The table decides: with enough coins it reloads for a new game, else it asks us for the
  // no-coins dialogs.
  GameConsts::PLAY_TYPE = PlayType::New;
  t->onNewGame();
}

void GameSceneUIController::ContinueToNextRound() {
  if (GameScene* t = table()) t->skipResultCountdown();
}

void GameSceneUIController::ShowNoCoinsDialog() {
  AdsManager& ads = AdsManager::instance();
  if (!ads.rewardVideoReady()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NOCOINS), Game::GetLocTxt(LKeys::NOCOINSMSG), Game::GetLocTxt(LKeys::OK),
                    [this](bool, bool) { ContinueToMenu(); });
    return;
  }
  DialogBox::Show(Game::GetLocTxt(LKeys::NOCOINS),
                  Game::GetLocTxt(LKeys::NOCOINSMSG) + "\n\n" + Game::GetLocTxt(LKeys::WATCHVIDEOAD),
                  Game::GetLocTxt(LKeys::YES), Game::GetLocTxt(LKeys::NO), [this](bool yes, bool) {
                    if (!yes) {
                      ContinueToMenu();
                      return;
                    }
                    // The answer may come after this table is gone: it touches only the profile.
                    AdsManager::instance().ShowRewardVideo([](bool completed, int amount) {
                      if (!completed) return;
                      PlayerProfile::AddCoins(amount);
                      DialogBox::Show(Game::GetLocTxt(LKeys::COMPLETED),
                                      Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(amount) + " " +
                                          Game::GetLocTxt(LKeys::COINS),
                                      Game::GetLocTxt(LKeys::OK), nullptr);
                    });
                  });
}

void GameSceneUIController::updateRound(int round) {
  if (mRound) mRound->setText(std::string("#").append(std::to_string(round)));
}

void GameSceneUIController::updatePoints(int pointsYou, int) {
  if (mPointsYOU) mPointsYOU->setText(std::to_string(pointsYou));
}

void GameSceneUIController::updateBetAmount(int totalBet, bool isAnimate) {
  if (!mBetAmount) return;
  mBetAmount->setText(std::to_string(totalBet));
  if (!isAnimate) return;
  countLabel(mBetAmount, 0, totalBet);
  playChips();
  if (SoundManager* s = SoundManager::instance()) s->PlayOneShot(AudioClips::CoinJingle, 1);
}

void GameSceneUIController::playChips() {
  if (!chipsAnimation) return;
  // Coins fly from the middle of the table up into the pot plate, one after another.
  chipsAnimation->setActive(true);
  int i = 0;
  for (const auto& owned : chipsAnimation->children()) {
    engine::Node* chip = owned.get();
    engine::Tweens::instance().killTarget(chip);
    chip->setActive(true);
    chip->rect().anchoredPosition = {static_cast<float>((i % 3 - 1) * 40), 300};
    chip->setLocalScale(1.f);
    engine::Tweens::instance()
        .anchoredMove(chip, {0, 0}, 0.55)
        .setDelay(0.08 * i)
        .setEase(engine::Ease::InOutCubic)
        .onComplete([chip] { chip->setActive(false); });
    ++i;
  }
}

void GameSceneUIController::whenUnlocked(const char* name, std::function<void()> next) {
  if (!Game::tweeningUI) {
    next();
    return;
  }
  // A screen is still sliding (the player opened the pause screen as the round ended): the
  // framework would drop the request, so ask again a moment later.
  invoke(name, 0.05, [this, name, next] { whenUnlocked(name, next); });
}

void GameSceneUIController::showResults(GameScene* t, bool gameOver) {
  // A pause screen the new screen replaces no longer holds the table.
  if (gamePaused) holdTable(false);
  gamePaused = false;
  whenUnlocked("showResults", [this, t, gameOver] {
    ShowScreen(UIScreens::GameOverScreen, [this, t, gameOver] {
      if (mGameOverPanel) {
        mGameOverPanel->mGameScene = t;
        mGameOverPanel->Init(gameOver, gameOver, t ? t->match().round() : 0);
      }
      TableEvents::onResultsOnScreen().raise();
    });
  });
}

void GameSceneUIController::showGameplay() {
  // A pause screen the new screen replaces no longer holds the table.
  if (gamePaused) holdTable(false);
  gamePaused = false;
  whenUnlocked("showGameplay", [this] { ShowScreen(UIScreens::GameplayScreen); });
}

void GameSceneUIController::showChatButton() {
  if (mChatButton) mChatButton->setActive(GameConsts::PLAY_MODE != PlayMode::Offline);
}

void GameSceneUIController::HideChatWindow() { HideWindow(UIWindows::ChatWindow); }

void GameSceneUIController::hideGameplayScene() { HideScreen(UIScreens::GameplayScreen, true); }

void GameSceneUIController::TriggerPlayGameAchievements() {
  if (GameScene* t = table()) t->TriggerPlayGameAchievements();
}

void GameSceneUIController::ShowGameRulesWindow() { ShowWindow(UIWindows::GameRulesWindow); }
void GameSceneUIController::ShowHowToPlayWindow() { ShowWindow(UIWindows::HowToPlayWindow); }
void GameSceneUIController::ShowScoreSheetWindow() { ShowWindow(UIWindows::ScoreSheetWindow); }
void GameSceneUIController::ShowChatWindow() {
  ShowWindow(UIWindows::ChatWindow);
  if (mChatPopup) mChatPopup->hideNotification();
}

void GameSceneUIController::fillHelpTexts() {
  // Filled at once, not when the windows first show, so a page is measured before it is opened.
  if (rulesText) rulesText->setText(HudHelpText::rules(Localization::CurrentLanguage()));
  if (howToPlayText) howToPlayText->setText(HudHelpText::howToPlay(Localization::CurrentLanguage()));
}

}  // namespace hearts
