// The bar's boxes hold every value a game can reach, and a value no game reaches never gets there:
// the saved profile and the saved game refuse it where they are read.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "HudFixture.h"
#include "engine/Label.h"
#include "match/Stakes.h"
#include "rules/Scoring.h"
#include "table/TableEvents.h"

using namespace hearts;

namespace {

std::string overflow(engine::Label* label) {
  const float width = label->preferredSize().x, box = label->node()->localRect().w;
  return width <= box + 0.5f ? "" : label->text() + " is " + std::to_string(width) + " wide in " + std::to_string(box);
}

}  // namespace

TEST_F(HudFixture, TheLargestBalanceRoundAndPotFitTheirBoxes) {
  open(4, 3);
  run(3.0);  // the table has shown its own stakes
  PlayerProfile::AddCoins(INT_MAX);
  hud()->updateRound(rules::maxRounds(4));
  hud()->updateBetAmount(match::MAX_POT, false);
  run(2.0);  // the coins count up
  EXPECT_EQ(hud()->gamePlayScreenCoinsLabel->text(), std::to_string(PlayerPreference::kMaxCoins));
  EXPECT_EQ(hud()->mRound->text(), "#16");
  EXPECT_EQ(hud()->mBetAmount->text(), "20000");
  for (engine::Label* label : {hud()->gamePlayScreenCoinsLabel, hud()->mRound, hud()->mBetAmount})
    EXPECT_EQ(overflow(label), "");
}

// A balance at the int limit in the file is refused as it is read, with a diagnostic, and the last
// good file's is shown instead; a round at the int limit in the saved game is refused on resume.
TEST_F(HudFixture, ABalanceOrRoundAtTheIntLimitIsRefusedBeforeItReachesTheBar) {
  auto& prefs = engine::Preferences::instance();
  const std::filesystem::path file = prefs.file();
  {
    engine::Preferences::Batch batch;  // a saved game between rounds, at the int limit's round
    GameConsts::mIsResume = true;
    GameConsts::mIsRoundOver = true;
    GameConsts::mIsPassOver = true;
    GameConsts::mRound = INT_MAX;
  }
  prefs.setInt("coins", INT_MAX);  // the last good file keeps the 1000 before it
  prefs.reset();
  PlayerPreference::declareSavedRanges(prefs);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prefs.open(file));
  GameConsts::PLAY_TYPE = PlayType::Resume;
  open(4, 5);
  ASSERT_TRUE(runUntil([&] { return game()->misDealComplete; }, 30));
  run(1.5);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("refused coins 2147483647"), std::string::npos) << err;
  EXPECT_NE(err.find("the saved game could not be resumed (round 2147483647"), std::string::npos) << err;
  EXPECT_EQ(hud()->mRound->text(), "#1") << "a new game instead";
  EXPECT_EQ(hud()->shownCoins(), 900) << "the last good balance, less the new game's stake";
  for (engine::Label* label : {hud()->gamePlayScreenCoinsLabel, hud()->mRound, hud()->mBetAmount})
    EXPECT_EQ(overflow(label), "");
}
