// Stakes, the pot and the pay-out, games played and won, and starting a new game.
#include <algorithm>

#include "backend/AchievementsHandler.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Scenes.h"
#include "game/GameConsts.h"
#include "support/SoundManager.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/Player.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

void GameScene::playClip(int clip, float volume) const {
  if (auto* s = SoundManager::instance()) s->PlayOneShot(static_cast<AudioClips>(clip), volume);
}

int GameScene::getCollectiveBetAmount() const {
  int pot = 0;
  for (int i = 0; i < GameConsts::NUM_OF_PLAYERS && i < static_cast<int>(mPlayers.size()); ++i) pot += mPlayers[i]->mBetAmount;
  return pot;
}

void GameScene::updateWinAmount(int numOfWinners) {
  if (numOfWinners < 1) return;
  PlayerProfile::AddCoins(getCollectiveBetAmount() / numOfWinners);
}

void GameScene::updateWinAchievements() {
  for (const char* a : {"win1game", "win5games", "win10games", "win20games"})
    AchievementsHandler::instance().IncrementAchievement(a, 1);
  int won = PlayerPreference::gamesWon() + 1;
  PlayerProfile::setGamesWon(won);
  PlayFabManager::instance().SubmitStatistic("HighScoreLeaderboard", won);
  PlayFabManager::instance().SubmitStatistic("WeeklyLeaderboard", won);
}

void GameScene::TriggerPlayGameAchievements() {
  PlayerProfile::setGamesPlayed(PlayerProfile::gamesPlayed() + 1);
  PlayerProfile::UpdatePlayerXP(100, true);
  for (const char* a : {"play1game", "play25games", "play50games"})
    AchievementsHandler::instance().IncrementAchievement(a, 1);
}

void GameScene::settleGame() {
  auto winners = getWinners();
  bool won = std::find(winners.begin(), winners.end(), mPlayers[0]) != winners.end();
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
    invoke("newGame", 1.0, [] { engine::Scenes::load("GameScene"); });
    return;
  }
  // Not enough coins for the stake: say so, and go back to the menu.
  DialogBox::Show(Game::GetLocTxt(LKeys::NOCOINS), Game::GetLocTxt(LKeys::NOCOINSMSG), Game::GetLocTxt(LKeys::OK),
                  [](bool, bool) { engine::Scenes::load("IntroScene"); });
}

}  // namespace hearts
