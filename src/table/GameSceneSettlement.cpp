// Stakes, the pot and the pay-out, games played and won, and starting a new game.
#include <algorithm>

#include "backend/AchievementsHandler.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "support/SoundManager.h"
#include "ui/Game.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/PrefsRecordStore.h"
#include "table/TableEvents.h"

namespace hearts {

namespace {
// From the new-game tap to the reload, so the button's press is seen before the table goes.
constexpr double kNewGameReloadDelay = 1.0;
}  // namespace

void GameScene::playClip(int clip, float volume) const {
  if (auto* s = SoundManager::instance()) s->PlayOneShot(static_cast<AudioClips>(clip), volume);
}

int GameScene::getCollectiveBetAmount() const {
  int pot = 0;
  for (int i = 0; i < GameConsts::NUM_OF_PLAYERS && i < static_cast<int>(mPlayers.size()); ++i)
    pot += mPlayers[i]->mBetAmount;
  return pot;
}

void GameScene::updateWinAmount(int numOfWinners) {
  if (numOfWinners < 1) return;
  mCoinsWon = getCollectiveBetAmount() / numOfWinners;
  PlayerProfile::AddCoins(mCoinsWon);
}

void GameScene::updateWinAchievements() {
  for (const char* a : {"win1game", "win5games", "win10games", "win20games"})
    AchievementsHandler::instance().IncrementAchievement(a, 1);
  int won = PlayerPreference::gamesWon() + 1;
  PlayerProfile::setGamesWon(won);
  PlayFabManager::instance().SubmitStatistic(Game::HIGHSCORELEADERBOARD, won);
  PlayFabManager::instance().SubmitStatistic(Game::WEEKLYLEADERBOARD, won);
}

void GameScene::TriggerPlayGameAchievements() {
  // Games played and the XP for it are one fact: a crash between them must not keep only one.
  engine::Preferences::Batch batch;
  PlayerProfile::setGamesPlayed(PlayerProfile::gamesPlayed() + 1);
  PlayerProfile::UpdatePlayerXP(100, true);
  for (const char* a : {"play1game", "play25games", "play50games"})
    AchievementsHandler::instance().IncrementAchievement(a, 1);
}

void GameScene::settleGame() {
  if (!mMatch->isGameOver()) return;
  auto winners = getWinners();
  bool won = std::find(winners.begin(), winners.end(), mPlayers[0]) != winners.end();
  mCoinsWon = 0;
  // The win count, the pay-out and the end of the saved game land together or not at all: a
  // finished game that could still be resumed would pay again.
  engine::Preferences::Batch batch;
  PrefsRecordStore store;
  if (GameConsts::PLAY_MODE == PlayMode::Offline) match::SavedGame::clear(store);
  if (won) {
    playClip(static_cast<int>(AudioClips::LevelWin));
    updateWinAchievements();
    updateWinAmount(static_cast<int>(winners.size()));
  } else {
    playClip(static_cast<int>(AudioClips::LevelLose));
  }
}

void GameScene::onNewGame() {
  if (mPhotonMgr) mPhotonMgr->disconnect();
  GameConsts::PLAY_TYPE = PlayType::New;
  if (PlayerProfile::totalCoins() >= GameConsts::PLAYER_BET_AMOUNT) {
    invoke("newGame", kNewGameReloadDelay, [] {
      engine::Scenes::load("GameScene");  // the table brings its HUD along
      AdsManager::instance().ShowInterstitial(false);
    });
    return;
  }
  // Not enough coins for the stake: the HUD offers a video or goes back to the menu. Without
  // a HUD there is nowhere to ask, so the table goes straight to the menu.
  if (TableEvents::onNoCoins().count() > 0) {
    TableEvents::onNoCoins().raise();
    return;
  }
  engine::Scenes::load("IntroScene");
}

}  // namespace hearts
