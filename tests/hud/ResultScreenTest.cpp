#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "HudFixture.h"
#include "MatchStates.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/hud/ResultItem.h"
#include "table/hud/UIGameOverPanel.h"
#include "ui/UIButton.h"

using namespace hearts;

namespace {
std::string text(engine::Label* l) { return l ? l->text() : ""; }

class ResultScreen : public HudFixture {
 protected:
  static UIGameOverPanel* panel() { return hud() ? hud()->mGameOverPanel : nullptr; }
};
}  // namespace

TEST_F(ResultScreen, ARoundsResultsShowEverySeatAndCountDownToTheNextRound) {
  open(4, 17);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  run(1.5);  // the panel slides in and the countdown ticks
  ASSERT_NE(panel(), nullptr);
  auto* g = game();
  int penalties = 0;
  for (int i = 0; i < 4; ++i) {
    ResultItem* row = panel()->mResItems[i];
    Player* p = g->mPlayers[i];
    EXPECT_EQ(text(row->mName), p->mName);
    EXPECT_EQ(text(row->mTotalPointsText), std::to_string(g->match().total(i)));
    std::string round = text(row->mRoundPointsText);
    int points = g->match().roundHistory(i).back();
    EXPECT_EQ(round, points > 0 ? "+" + std::to_string(points) : std::to_string(points));
    EXPECT_FALSE(row->mCrown->activeSelf()) << "no crowns before the game is over";
    penalties += points;
  }
  EXPECT_TRUE(penalties == 26 || penalties == 78);
  ASSERT_TRUE(panel()->mNewGameNotice->activeSelf());
  std::string notice = text(panel()->mNewGameNoticeText);
  EXPECT_EQ(notice.rfind(Game::GetLocTxt(LKeys::NEXTROUNDIN), 0), 0u) << "it announces the next round: " << notice;
  bool counting = false;
  for (const char* s : {"15", "14", "13"}) counting = counting || notice.find(s) != std::string::npos;
  EXPECT_TRUE(counting) << notice;
  EXPECT_FALSE(panel()->mNewGameBtn->node()->activeSelf());
  // The countdown ends in the next round's deal.
  ASSERT_TRUE(runUntil([&] { return g->match().round() == 2 && g->misDealComplete; }, 60));
}

TEST_F(ResultScreen, TheShooterOfTheMoonIsMarked) {
  open(4, 3);
  frames(5);
  auto* g = game();
  std::vector<match::Seat> seats;
  for (int s = 0; s < 4; ++s) seats.push_back(g->match().seat(s));
  g->mMatch = std::make_unique<match::Match>(fixtures::lastTrick(seats, {0, 0, 26, 0}));
  fixtures::finishRound(*g->mMatch);
  ASSERT_EQ(g->getShootTheMoonPlayer(), g->mPlayers[2]);
  g->showResultScreen();
  run(1.5);
  ASSERT_NE(panel(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel()->mResItems[i]->mMoon->activeSelf(), i == 2) << "seat " << i;
  EXPECT_EQ(text(panel()->mResItems[2]->mRoundPointsText), "0");
  EXPECT_EQ(text(panel()->mResItems[0]->mRoundPointsText), "+26");
}

TEST_F(ResultScreen, AtTheEndTheWinnersWearCrownsAndANewGameNeedsTheStake) {
  open(3, 12);
  engine::Time::setTimeScale(40);
  bool over = false;
  auto sub = GameScene::onGameOver().subscribe([&] { over = true; });
  ASSERT_TRUE(runUntil([&] { return over; }, 100000));
  engine::Time::setTimeScale(1);
  run(2.0);
  auto* g = game();
  auto winners = g->getWinners();
  for (int i = 0; i < 3; ++i) {
    bool won = std::find(winners.begin(), winners.end(), g->mPlayers[i]) != winners.end();
    EXPECT_EQ(panel()->mResItems[i]->mCrown->activeSelf(), won) << "seat " << i;
  }
  EXPECT_FALSE(panel()->mResItems[3]->node()->activeSelf()) << "no fourth column at three seats";
  ASSERT_TRUE(panel()->mNewGameBtn->node()->activeSelf());

  // Not enough coins for the stake: the no-coins notice, and OK goes back to the menu.
  PlayerPreference::setCoins(GameConsts::PLAYER_BET_AMOUNT - 1);
  g->onNewGame();
  run(0.6);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(DialogBox::showingDialog());
  // The old table's life, not its address: memory that nodes and components give back is
  // handed to the next ones, so a fresh table may well sit where the old one was.
  std::weak_ptr<void> before = g->lifeToken();
  // Enough coins: the table is loaded afresh a second later.
  DialogBox::ForceCloseDialogWithCancelCallback();
  run(1.0);
  if (!engine::Scenes::isLoaded("GameScene")) {
    EXPECT_EQ(engine::Scenes::active(), "IntroScene");
    open(3, 12);
  }
  PlayerPreference::setCoins(5000);
  game()->onNewGame();
  run(1.5);
  ASSERT_TRUE(engine::Scenes::isLoaded("GameScene"));
  EXPECT_TRUE(before.expired()) << "the table was loaded afresh, not kept";
  EXPECT_NE(game(), nullptr);
  EXPECT_EQ(GameConsts::PLAY_TYPE, PlayType::New);
}

TEST_F(ResultScreen, EveryRowShowsThePictureItsSeatShowsAtTheTable) {
  // A chosen avatar no computer seat starts from, so a row copying the wrong seat shows up.
  PlayerPreference::setAvatarIndex(7);
  for (int seats : {4, 3}) {
    SCOPED_TRACE(seats);
    open(seats, 5);
    frames(5);
    auto* g = game();
    g->showResultScreen();
    run(1.5);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(g->mPlayers[0]->mProfile->shownPicture(),
              "avatars/" + GameSkinData::currentGameData().guestAvatars.at(7) + ".png");
    for (int i = 0; i < seats; ++i) {
      ResultItem* row = panel()->mResItems[i];
      std::string atTable = g->mPlayers[i]->mProfile->shownPicture();
      EXPECT_FALSE(atTable.empty()) << "seat " << i << " shows a picture at the table";
      ASSERT_TRUE(row->mAvatarPicture->node()->activeSelf()) << "seat " << i;
      EXPECT_EQ(row->mAvatarPicture->picture(), atTable) << "seat " << i;
      EXPECT_NE(row->mAvatarPicture->texture(), nullptr) << "seat " << i << ": " << atTable << " loads";
      EXPECT_FALSE(row->mAvatarInitial->enabled()) << "seat " << i << ": the picture, not the initial";
    }
  }
}
