/*
 * Plays games at a real table and compares the local player's stored coins, games played, games
 * won and XP with what the stakes and the result call for. The first test runs whole games between
 * computer seats, from the first deal to the game-over event. The other two call single settlement
 * steps on a fresh table, to check the split of the pot and the number of preference writes alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TableFixture.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Preferences.h"
#include "TableMatch.h"

using namespace hearts;
using engine::Time;

TEST_F(TableFixture, TheStakeGoesInAtTheFirstDealAndTheWinnersShareThePot) {
  struct Case {
    int seats, stake;
    unsigned seed;
  } cases[] = {{4, 500, 12}, {3, 100, 4}, {4, 100, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.seats) + " seats, seed " + std::to_string(c.seed));
    root().find("Table") ? root().find("Table")->destroy() : void();
    frames(1);
    PlayerPreference::setCoins(1000);
    PlayerPreference::setGamesPlayed(0);
    // XP carries over from case to case, so only the gain is compared; coins and games played are
    // set anew.
    int xpBefore = PlayerProfile::playerXP();
    GameConsts::PLAYER_BET_AMOUNT = c.stake;
    GameConsts::PLAY_TYPE = PlayType::New;
    table(c.seats, c.seed, true);
    ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 30));
    EXPECT_EQ(PlayerProfile::totalCoins(), 1000 - c.stake);
    // Each other seat puts in 100: four seats and a stake of 500 make a pot of 500 + 300 = 800.
    EXPECT_EQ(game->getCollectiveBetAmount(), c.stake + 100 * (c.seats - 1));
    EXPECT_EQ(PlayerProfile::gamesPlayed(), 1) << "a new game counts as played two seconds in";
    EXPECT_EQ(PlayerProfile::playerXP(), xpBefore + 100) << "a game played is worth 100 XP";
    bool over = false;
    auto sub = GameScene::onGameOver().subscribe([&] { over = true; });
    Time::setTimeScale(50);
    ASSERT_TRUE(runUntil([&] { return over; }, 60000));
    Time::setTimeScale(1);
    auto winners = game->getWinners();
    bool won = std::find(winners.begin(), winners.end(), me()) != winners.end();
    // With that pot of 800, a sole winner ends on 1000 - 500 + 800 = 1300, one of two winners on
    // 900, a loser on 500.
    int expected = 1000 - c.stake + (won ? game->getCollectiveBetAmount() / static_cast<int>(winners.size()) : 0);
    EXPECT_EQ(PlayerProfile::totalCoins(), expected);
    EXPECT_EQ(PlayerProfile::gamesWon(), won ? 1 : 0);
    PlayerPreference::setGamesWon(0);
  }
}

TEST_F(TableFixture, APotSharedByThreeDropsTheRemainder) {
  table(4);
  frames(1);
  PlayerPreference::setCoins(0);
  game->mPlayers[0]->mBetAmount = 700;  // pot 1000
  // 1000 / 3 in whole coins is 333; the odd coin is left out.
  game->updateWinAmount(3);
  EXPECT_EQ(PlayerProfile::totalCoins(), 333);
}

TEST_F(TableFixture, EachSettlementStepIsOneWriteSoACrashKeepsAllOrNothing) {
  table(4);
  frames(1);
  auto& prefs = engine::Preferences::instance();
  PlayerPreference::setCoins(0);
  PlayerPreference::setGamesWon(0);
  const int played = PlayerProfile::gamesPlayed();

  int before = prefs.writeCount();
  game->TriggerPlayGameAchievements();
  EXPECT_EQ(prefs.writeCount(), before + 1) << "games played and its XP go in one write";
  EXPECT_EQ(PlayerProfile::gamesPlayed(), played + 1);

  // The local seat wins alone: the win count and the pay-out go in one write.
  std::vector<match::Seat> seats;
  for (int s = 0; s < game->match().seatCount(); ++s) seats.push_back(game->match().seat(s));
  fixtures::putMatch(*game,
                     std::make_unique<match::Match>(fixtures::lastTrick(seats, {0, 26, 0, 0}, {10, 100, 100, 100})));
  fixtures::finishRound(*game->mMatch);
  // Counted afresh, so that writes made while the match is swapped and the round finished are left
  // out.
  before = prefs.writeCount();
  game->settleGame();
  EXPECT_EQ(prefs.writeCount(), before + 1);
  EXPECT_EQ(PlayerProfile::gamesWon(), 1);
  EXPECT_EQ(PlayerProfile::totalCoins(), game->getCollectiveBetAmount());
  PlayerPreference::setGamesWon(0);
}
