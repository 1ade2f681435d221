/*
 * Checks the game's settings and saved state, which are read and written like plain variables but
 * kept in the preferences, and the drawing of names and pictures for guests. Each test runs on an
 * empty data folder of its own. Resetting the preferences drops what is held in memory, so a value
 * read afterwards must have come from storage; the restart test is built on that.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/DataFolder.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "game/GameConsts.h"

using namespace hearts;

class GameConstsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep tests that run side by side out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() / ("hearts-consts-" + std::to_string(getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    // The folder is set before the preferences are reset, so that whatever they load next comes
    // from the new, empty one.
    engine::DataFolder::setPath(dir);
    engine::Preferences::instance().reset();
    GameConsts::resetSettings();
  }
  void TearDown() override {
    // The preferences let go of their state before the folder they belong to is put back and
    // deleted.
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(GameConstsTest, FreshInstallDefaults) {
  EXPECT_EQ(GameConsts::mPOFPlayers, 4);
  EXPECT_EQ(GameConsts::mPONPlayers, 3);
  EXPECT_EQ(GameConsts::mPWFPlayers, 3);
  for (int bet : {GameConsts::onlineBetAmount.get(), GameConsts::PWFbetAmount.get(), GameConsts::POfbetAmount.get(),
                  GameConsts::mPlayerBet.get(), GameConsts::mRightPlayerBet.get()})
    EXPECT_EQ(bet, 100);
  EXPECT_FALSE(GameConsts::mIsResume);
  EXPECT_EQ(GameConsts::mCurTurn, -1);
  EXPECT_EQ(GameConsts::mPassDir, 1);
  EXPECT_EQ(GameConsts::mPlayerCards.get(), "");
  EXPECT_EQ(GameConsts::PLAY_MODE, PlayMode::Offline);
  EXPECT_EQ(GameConsts::NUM_OF_PLAYERS, 4);
  EXPECT_EQ(GameConsts::MATCH_POINT, 100);
  EXPECT_EQ(GameConsts::GAME_TYPE, GameType::Knock);
  EXPECT_EQ(GameConsts::PVT_TABLE_MODE, PvtTableMode::None);
}

TEST_F(GameConstsTest, SavedGameSurvivesARestartUnderItsKeys) {
  GameConsts::mIsResume = true;
  GameConsts::mRound = 4;
  GameConsts::mPlayerCards = std::string("2,c,:q,s,:");
  GameConsts::mTrickSuit = 3;
  engine::Preferences::instance().reset();  // as a new process would
  EXPECT_TRUE(GameConsts::mIsResume);
  EXPECT_EQ(GameConsts::mRound, 4);
  EXPECT_EQ(GameConsts::mPlayerCards.get(), "2,c,:q,s,:");
  auto& prefs = engine::Preferences::instance();
  // A flag is stored as an integer, 1 for true.
  EXPECT_EQ(prefs.getInt("Resume"), 1);
  EXPECT_EQ(prefs.getInt("Round"), 4);
  EXPECT_EQ(prefs.getString("YourCards"), "2,c,:q,s,:");
  prefs.setInt("RoundOver", 7);  // any integer but 0 reads as true
  EXPECT_TRUE(GameConsts::mIsRoundOver);
}

TEST_F(GameConstsTest, MinimumCoinsIsTheStakeRememberedForTheMode) {
  GameConsts::onlineBetAmount = 500;
  GameConsts::PWFbetAmount = 1000;
  GameConsts::POfbetAmount = 250;
  struct {
    PlayMode mode;
    int bet;
  } cases[] = {{PlayMode::Online, 500}, {PlayMode::PlayWithFriends, 1000}, {PlayMode::Offline, 250}};
  for (auto c : cases) {
    EXPECT_EQ(GameConsts::getMinimumCoinsReqToPlay(c.mode), c.bet);
    // The call does more than return the stake: it also makes it the current bet, so asking for a
    // mode's minimum changes shared state.
    EXPECT_EQ(GameConsts::PLAYER_BET_AMOUNT, c.bet);
  }
}

TEST_F(GameConstsTest, GuestPicksNeverRepeatAtOneTableAndLeaveTheListsWhole) {
  for (int table = 0; table < 200; ++table) {
    // The lists are copied for each table, because a pick is taken out of the list it is given.
    // That is what prevents a repeat, and the shared lists must stay untouched.
    auto m = GameConsts::maleNames;
    auto f = GameConsts::femaleNames;
    std::set<std::string> seen;
    for (int seat = 1; seat < 4; ++seat) {
      auto type = engine::Random::range(0, 2) ? GuestType::Female : GuestType::Male;
      std::string name = GameConsts::getGuestName(type, m, f);
      EXPECT_TRUE(seen.insert(name).second) << name << " twice at one table";
      const auto& from = type == GuestType::Female ? GameConsts::femaleNames : GameConsts::maleNames;
      EXPECT_NE(std::find(from.begin(), from.end(), name), from.end());
    }
    // Two lists of 15 names less three guests leave 27, however the picks fall between them.
    EXPECT_EQ(m.size() + f.size(), 27u);
  }
  EXPECT_EQ(GameConsts::maleNames.size(), 15u);
  EXPECT_EQ(GameConsts::femaleNames.size(), 15u);
}

TEST_F(GameConstsTest, GuestIconIsThePositionOfThePictureNamedAfterThePick) {
  std::vector<std::string> avatars{"1", "9", "2", "10"};
  // One entry per list forces the random pick. The 10 is found as "10" at position 3 and the 2 as
  // "2" at position 2, so the result is a place in the avatar list and not the number itself.
  std::vector<int> m{10}, f{2};
  EXPECT_EQ(GameConsts::getGuestIcon(GuestType::Male, m, f, avatars), 3);
  EXPECT_EQ(GameConsts::getGuestIcon(GuestType::Female, m, f, avatars), 2);
  EXPECT_TRUE(m.empty() && f.empty());
  std::vector<int> m2{12}, f2;
  EXPECT_EQ(GameConsts::getGuestIcon(GuestType::Male, m2, f2, avatars), -1) << "no picture named 12";
  EXPECT_EQ(GameConsts::getGuestIcon(GuestType::Female, m2, f2, avatars), -1) << "nothing left to pick";
}
