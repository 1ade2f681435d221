// The HUD over the real table: the bar follows the game, the pause switches, leaving (and the
// saved game it leaves behind), and the back key.
#include <gtest/gtest.h>

#include <set>

#include "HudFixture.h"
#include "match/SavedGame.h"
#include "engine/Label.h"
#include "engine/Preferences.h"
#include "game/Card.h"
#include "table/Player.h"
#include "ui/UIToggle.h"

using namespace hearts;
using engine::Time;

TEST_F(HudFixture, TheBarFollowsTheStakeTheRoundAndThePoints) {
  GameConsts::PLAYER_BET_AMOUNT = 500;
  open(4, 12);
  ASSERT_TRUE(runUntil([&] { return game()->misDealComplete; }, 30));
  run(1.3);  // the count-ups
  EXPECT_EQ(hud()->mRound->text(), "#1");
  EXPECT_EQ(hud()->mBetAmount->text(), "800") << "500 of ours and 100 from each computer seat";
  EXPECT_EQ(hud()->gamePlayScreenCoinsLabel->text(), "500") << "the stake left the balance";
  Time::setTimeScale(20);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  Time::setTimeScale(1);
  EXPECT_EQ(hud()->mPointsYOU->text(), std::to_string(game()->match().total(0)));
  Time::setTimeScale(20);
  ASSERT_TRUE(runUntil([&] { return game()->match().round() == 2 && game()->misDealComplete; }, 600));
  Time::setTimeScale(1);
  EXPECT_EQ(hud()->mRound->text(), "#2");
  EXPECT_EQ(hud()->mBetAmount->text(), "800") << "later rounds take no stake";
  EXPECT_EQ(PlayerProfile::totalCoins(), 500);
}

TEST_F(HudFixture, TheCoinLabelCountsUpToANewBalance) {
  open(4, 3);
  run(1.0);
  PlayerProfile::AddCoins(250);
  frames(2);
  EXPECT_EQ(hud()->shownCoins(), PlayerProfile::totalCoins());
  int mid = 0;
  run(0.4);
  mid = std::stoi(hud()->gamePlayScreenCoinsLabel->text());
  run(1.0);
  int end = std::stoi(hud()->gamePlayScreenCoinsLabel->text());
  EXPECT_EQ(end, PlayerProfile::totalCoins());
  EXPECT_LT(mid, end) << "counted, not jumped";
  EXPECT_GT(mid, end - 250);
}

// The label does not read the preferences every frame, only after they changed: a balance
// written there directly, with no event, still shows, and so does a whole new preferences file.
TEST_F(HudFixture, TheCoinLabelFollowsABalanceWrittenWithoutAnEvent) {
  open(4, 3);
  run(1.0);
  const int before = hud()->shownCoins();
  engine::Preferences::instance().setInt("coins", before + 123);
  frames(1);
  EXPECT_EQ(hud()->shownCoins(), before + 123);
  frames(5);
  EXPECT_EQ(hud()->shownCoins(), before + 123) << "unchanged preferences keep the shown balance";
  engine::Preferences::instance().deleteKey("coins");
  frames(1);
  EXPECT_EQ(hud()->shownCoins(), 0) << "no stored balance reads as none";
}

TEST_F(HudFixture, PauseSwitchesMusicAndSoundThroughTheSettings) {
  open(4, 3, false);
  run(1.0);
  hud()->TogglePauseScreen();
  run(1.0);
  ASSERT_EQ(Game::uiScreen, UIScreens::PauseScreen);
  EXPECT_TRUE(hud()->gamePaused);
  ASSERT_TRUE(hud()->toggleMusicTickMark->isOn());
  tap(hud()->toggleMusicTickMark->node());
  EXPECT_FALSE(SoundSettings::musicEnabled());
  EXPECT_FALSE(hud()->toggleMusicTickMark->isOn());
  tap(hud()->toggleSFXTickMark->node());
  EXPECT_FALSE(SoundSettings::sfxEnabled());
  tap(hud()->toggleSFXTickMark->node());
  EXPECT_TRUE(SoundSettings::sfxEnabled());
  // Reopened, the switches show the stored settings.
  hud()->TogglePauseScreen();
  run(1.0);
  SoundSettings::setSfxEnabled(false);
  hud()->TogglePauseScreen();
  run(1.0);
  EXPECT_FALSE(hud()->toggleMusicTickMark->isOn());
  EXPECT_FALSE(hud()->toggleSFXTickMark->isOn());
}

TEST_F(HudFixture, TheBackKeyPausesClosesWindowsAndDialogsAndAsksToQuitOnTheResults) {
  open(4, 3, false);
  run(1.0);
  back();
  run(1.0);
  EXPECT_EQ(Game::uiScreen, UIScreens::PauseScreen);
  hud()->ShowGameRulesWindow();
  run(0.8);
  ASSERT_TRUE(hud()->IsAnyWindowOpen());
  EXPECT_NE(hud()->rulesText->text().find("queen"), std::string::npos) << "the rules window teaches the game";
  back();
  run(0.8);
  EXPECT_FALSE(hud()->IsAnyWindowOpen());
  EXPECT_EQ(Game::uiScreen, UIScreens::PauseScreen) << "closing the window does not unpause";
  back();
  run(1.0);
  EXPECT_EQ(Game::uiScreen, UIScreens::GameplayScreen);
  EXPECT_FALSE(hud()->gamePaused);
  // A dialog is closed through its cancel path, and the table stays.
  hud()->QuitGame(false);
  run(0.7);
  ASSERT_TRUE(DialogBox::showingDialog());
  back();
  run(0.8);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(engine::Scenes::active(), "GameScene");
  // Nothing while a loading screen shows.
  DialogBox::ShowLoadingScreen("wait");
  back();
  run(1.0);
  EXPECT_EQ(Game::uiScreen, UIScreens::GameplayScreen);
  DialogBox::HideLoadingScreen();
  run(0.7);
  // On the result screen the back key asks to quit instead of pausing.
  hud()->ShowScreen(UIScreens::GameOverScreen);
  run(1.0);
  back();
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_NE(Game::uiScreen, UIScreens::PauseScreen);
}

namespace {
std::multiset<std::string> handOf(const Player* p) {
  std::multiset<std::string> out;
  for (Card* c : p->mCards) out.insert(c->mCardStr);
  return out;
}
}  // namespace

TEST_F(HudFixture, QuitSavesTheGameAndTheSavedGameResumes) {
  open(4, 31);
  Time::setTimeScale(10);
  ASSERT_TRUE(runUntil([&] { return game()->match().trickNumber() == 3; }, 600));
  Time::setTimeScale(1);
  hud()->TogglePauseScreen();
  run(1.0);
  hud()->QuitGame(false);
  run(0.8);
  ASSERT_TRUE(DialogBox::showingDialog());
  // The seats play on behind the question; what counts is the table as it is left.
  dialog()->OnButtonYes();
  std::vector<int> totals;
  int tricksTaken = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        if (GameScene* g = game()) {
          totals.clear();
          // A trick on the table goes back to its players; one on its way to the pile is taken.
          const match::Match& m = g->match();
          tricksTaken = m.trickNumber() - 1 - (m.phase() == match::Phase::TrickDone ? 1 : 0);
          for (int s = 0; s < m.seatCount(); ++s) totals.push_back(m.roundPoints(s));
        }
        return engine::Scenes::active() == "IntroScene";
      },
      5));
  EXPECT_TRUE(GameConsts::mIsResume);
  EXPECT_FALSE(engine::Scenes::isLoaded("GameSceneHUD")) << "the HUD leaves with its table";
  std::vector<std::string> saved = {GameConsts::mPlayerCards, GameConsts::mLeftPlayerCards, GameConsts::mTopPlayerCards,
                                    GameConsts::mRightPlayerCards};

  GameConsts::PLAY_TYPE = PlayType::Resume;
  open(4, 99);
  ASSERT_TRUE(runUntil([&] { return game()->misDealComplete; }, 30));
  size_t cards = 0;
  for (int i = 0; i < 4; ++i) {
    auto codes = match::SavedGame::splitCodes(saved[i]);
    codes.pop_back();
    EXPECT_EQ(handOf(game()->mPlayers[i]), std::multiset<std::string>(codes.begin(), codes.end())) << "seat " << i;
    EXPECT_EQ(game()->match().roundPoints(i), totals[i]);
    cards += game()->mPlayers[i]->mCards.size();
  }
  EXPECT_EQ(cards, 52u - 4u * tricksTaken) << "no card lost or doubled";
  EXPECT_EQ(hud()->mRound->text(), "#1");
  EXPECT_EQ(PlayerProfile::totalCoins(), 900) << "one stake only";
}

// Offline the computer seats wait while the player decides on the pause screen or the quit
// question; they play on once it is gone.
TEST_F(HudFixture, ThePauseScreenAndTheQuitQuestionHoldTheTable) {
  open(4, 31);
  ASSERT_TRUE(runUntil([&] { return game()->match().phase() == match::Phase::Play; }, 120));
  struct Case {
    const char* what;
    std::function<void()> hold, release;
  };
  const Case cases[] = {
      {"pause screen", [&] { hud()->TogglePauseScreen(); }, [&] { hud()->TogglePauseScreen(); }},
      {"quit question", [&] { hud()->QuitGame(false); }, [&] { DialogBox::CloseDialogWithCancelCallback(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(0.6);
    c.hold();
    run(1.0);  // a card already on its way lands
    auto where = [&] {
      return std::to_string(game()->match().trickNumber()) + "." +
             std::to_string(game()->match().roundPlay().trick().size());
    };
    const std::string before = where();
    run(5.0);
    EXPECT_EQ(where(), before) << "nobody played while the table was held";
    c.release();
    const int trick = game()->match().trickNumber();
    const int onTable = game()->match().roundPlay().trick().size();
    EXPECT_TRUE(runUntil(
        [&] { return game()->match().trickNumber() != trick || game()->match().roundPlay().trick().size() != onTable; },
        5))
        << "the seats play on";
  }
}
