#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "HudFixture.h"
#include "KeyedLabelFit.h"
#include "MatchStates.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "table/CardManager.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/hud/ResultItem.h"
#include "table/hud/UIGameOverPanel.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "TableMatch.h"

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

// The moon shows as its column's crescent and as a line of its own naming the shooter, only in a
// round where it was shot.
TEST_F(ResultScreen, TheShooterOfTheMoonIsMarkedAndNamed) {
  open(4, 3);
  frames(5);
  auto* g = game();
  std::vector<match::Seat> seats;
  for (int s = 0; s < 4; ++s) seats.push_back(g->match().seat(s));
  struct Case {
    const char* what;
    std::array<int, 4> points;
    int shooter;
  } cases[] = {
      {"seat 2 shoots", {0, 0, 26, 0}, 2}, {"points shared", {5, 8, 13, 0}, -1}, {"you shoot", {26, 0, 0, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::putMatch(*g, std::make_unique<match::Match>(fixtures::lastTrick(seats, c.points)));
    fixtures::finishRound(*g->mMatch);
    ASSERT_EQ(g->getShootTheMoonPlayer(), c.shooter < 0 ? nullptr : g->mPlayers[c.shooter]);
    g->showResultScreen();
    run(1.5);
    ASSERT_NE(panel(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel()->mResItems[i]->mMoon->activeSelf(), i == c.shooter) << "seat " << i;
    ASSERT_EQ(panel()->mMoonText->node()->activeInHierarchy(), c.shooter >= 0);
    if (c.shooter < 0) continue;
    EXPECT_EQ(panel()->mMoonText->shownText(),
              "\xE2\x98\xBE " + g->mPlayers[c.shooter]->mName + " \xE2\x80\x94 " + Game::GetLocTxt(LKeys::SHOTTHEMOON));
    EXPECT_EQ(text(panel()->mResItems[c.shooter]->mRoundPointsText), "0");
    EXPECT_EQ(text(panel()->mResItems[(c.shooter + 1) % 4]->mRoundPointsText), "+26");
  }
}

// Offline the countdown may be cut short: Continue deals the next round at once, by the very step
// the countdown ends with, and goes away so that it cannot be tapped twice.
TEST_F(ResultScreen, OfflineContinueStartsTheNextRoundWithoutWaiting) {
  open(4, 17);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  run(1.5);
  auto* g = game();
  ASSERT_FALSE(g->mPhotonMgr->isConnected());
  engine::Node* next = panel()->mContinueBtn->node();
  ASSERT_TRUE(next->activeInHierarchy()) << "between rounds, offline";
  ASSERT_TRUE(panel()->mNewGameNotice->activeSelf()) << "the countdown still shows beside it";
  ASSERT_GT(g->mPhotonMgr->mNewGameTimer, 10) << "well before the countdown's end";
  ASSERT_EQ(g->match().round(), 1);
  int ticks = 0;
  auto sub = PhotonManager::onPhotonNewGameEvent().subscribe([&](int) { ++ticks; });

  tap(next);
  EXPECT_FALSE(next->activeSelf());
  EXPECT_FALSE(resultsUp());
  EXPECT_EQ(g->match().round(), 2) << "the next round is under way";
  // As the countdown's own end leaves it: ready for the next results.
  EXPECT_EQ(g->mPhotonMgr->mNewGameTimer, PhotonManager::NEW_MATCH_INTERVAL);
  ASSERT_TRUE(runUntil([&] { return g->misDealComplete; }, 30));
  EXPECT_EQ(ticks, 0) << "the countdown stopped";
  EXPECT_EQ(Game::uiScreen, UIScreens::GameplayScreen);
  // Once the round is being played the skip does nothing.
  g->skipResultCountdown();
  frames(2);
  EXPECT_EQ(g->match().round(), 2);
  EXPECT_TRUE(g->misDealComplete);
}

// While the screen slides away after the round, every row still shows that round's points.
TEST_F(ResultScreen, TheRowsKeepTheirResultsUntilTheScreenHasGone) {
  open(4, 17);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  run(1.5);
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) shown.push_back(text(panel()->mResItems[i]->mRoundPointsText));
  ASSERT_NE(std::count(shown.begin(), shown.end(), "0"), 4) << "a round gives somebody points";
  engine::Node* screen = hud()->GetScreen(UIScreens::GameOverScreen)->node();

  hud()->ContinueToNextRound();
  int framesOut = 0;
  while (screen->activeSelf() && framesOut < 600) {
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(text(panel()->mResItems[i]->mRoundPointsText), shown[i]) << "seat " << i << ", frame " << framesOut;
    frames(1);
    ++framesOut;
  }
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_GT(framesOut, 5) << "the screen slid away rather than vanished";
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
  EXPECT_FALSE(panel()->mContinueBtn->node()->activeSelf()) << "no next round after the last";
  const int round = g->match().round();
  g->skipResultCountdown();
  frames(2);
  EXPECT_EQ(g->match().round(), round);
  EXPECT_TRUE(g->isGameOver());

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

// At the end the screen shows what the settlement paid the local player: the whole pot to a sole
// winner, a share when the lowest total is shared, nothing on a loss.
TEST_F(ResultScreen, AtTheEndTheCoinsTheSettlementPaidShow) {
  struct Case {
    const char* what;
    std::array<int, 4> points, totals;
    int paid;  // of a pot of 1000
  } cases[] = {{"won alone", {0, 10, 8, 8}, {10, 95, 60, 60}, 1000},
               {"won with seat 2", {0, 10, 0, 16}, {40, 95, 40, 60}, 500},
               {"lost", {16, 10, 0, 0}, {90, 95, 40, 60}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(4, 3);
    frames(5);
    auto* g = game();
    std::vector<match::Seat> seats;
    for (int s = 0; s < 4; ++s) {
      seats.push_back(g->match().seat(s));
      g->mPlayers[s]->mBetAmount = 100 * (s + 1);
    }
    PlayerPreference::setCoins(0);
    // Through the table's own match, so that its settlement sees the game end.
    g->setMatch(std::make_unique<match::Match>(fixtures::lastTrick(seats, c.points, c.totals)));
    fixtures::finishRound(g->match());
    ASSERT_TRUE(g->isGameOver());
    ASSERT_EQ(PlayerProfile::totalCoins(), c.paid) << "the settlement paid";
    g->showResultScreen();
    run(2.0);
    ASSERT_TRUE(panel()->mCoinsWon->activeInHierarchy());
    EXPECT_FALSE(panel()->mNewGameNotice->activeSelf());
    const std::string shown = text(panel()->mCoinsWonText);
    EXPECT_EQ(shown.rfind(Game::GetLocTxt(LKeys::COINSWON), 0), 0u) << shown;
    const std::string amount = c.paid > 0 ? "+" + std::to_string(c.paid) : "0";
    EXPECT_EQ(shown.substr(shown.size() - amount.size()), amount) << shown;
  }
  // Between rounds there is nothing to show yet.
  open(4, 17);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  run(1.5);
  EXPECT_FALSE(panel()->mCoinsWon->activeSelf());
}

namespace {
// The nodes as they are drawn: depth first, the active ones only.
void inDrawOrder(engine::Node& n, std::vector<engine::Node*>& out) {
  if (!n.activeSelf()) return;
  out.push_back(&n);
  for (size_t i = 0; i < n.childCount(); ++i) inDrawOrder(*n.child(i), out);
}
}  // namespace

// The result screen's dim covers the whole table: nothing of the table's scene (cards, piles, seat
// badges) is drawn after it, however the table and its HUD were loaded.
TEST_F(ResultScreen, NothingOfTheTableDrawsAboveTheResultOverlay) {
  struct Flow {
    const char* what;
    std::function<void()> load;
  } flows[] = {
      {"the table brings its HUD", [&] { open(4, 17); }},
      {"the menu loads both",
       [&] {
         seatsBuilt = GameScene::onSeatsBuilt().subscribe([](GameScene& g) { g.setDriver(0, SeatDriver::computer()); });
         engine::Scenes::load("IntroScene", true);
         frames(2);
         engine::Scenes::load("GameScene");
         engine::Scenes::loadAdditive("GameSceneHUD");
         frames(5);
       }},
      {"a new game reloads the table",
       [&] {
         open(4, 17);
         game()->onNewGame();
         run(1.5);
       }},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.what);
    f.load();
    ASSERT_NE(game(), nullptr);
    ASSERT_NE(hud(), nullptr);
    // A played round: its cards lie in the trick piles, its points on the seats' badges.
    engine::Time::setTimeScale(20);
    ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
    engine::Time::setTimeScale(1);
    run(1.5);
    engine::Node* overlay = hud()->GetScreen(UIScreens::GameOverScreen)->node();
    ASSERT_TRUE(overlay->activeInHierarchy());
    std::vector<engine::Node*> order;
    inDrawOrder(root(), order);
    const auto at = std::find(order.begin(), order.end(), overlay);
    ASSERT_NE(at, order.end());
    engine::Node* table = engine::Scenes::root("GameScene");
    size_t piles = 0, badges = 0;
    for (auto it = order.begin(); it != order.end(); ++it) {
      if (!table->isAncestorOf(*it)) continue;
      EXPECT_LT(it, at) << testfit::pathOf(*it);
      if ((*it)->parent() && (*it)->parent()->name().rfind("Pile", 0) == 0) ++piles;
      if ((*it)->name().rfind("Score", 0) == 0) ++badges;
    }
    // The result screen shows the round itself; the badges and piles would only peek out from under it.
    EXPECT_EQ(piles, 0u);
    EXPECT_EQ(badges, 0u);
    if (!game()->isGameOver()) {
      game()->skipResultCountdown();
      run(0.5);
      for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(game()->mPlayerScores[s]->node()->activeInHierarchy()) << "back with the next round";
        EXPECT_TRUE(game()->mCardsManager->mTrickTargets[s]->activeInHierarchy());
      }
    }
  }
}

namespace {
// The row's parts that show: none wider than its words need, none over another, all on the card.
void expectBottomRowFits(UIGameOverPanel* p, const std::string& language) {
  SCOPED_TRACE(language);
  std::vector<engine::Node*> parts;
  for (engine::Node* n :
       {p->mNewGameNotice, p->mCoinsWon, p->mContinueBtn->node(), p->mHomeBtn, p->mNewGameBtn->node()})
    if (n->activeSelf()) parts.push_back(n);
  ASSERT_GE(parts.size(), 3u);
  const engine::Rect card = p->node()->worldRect();
  for (size_t i = 0; i < parts.size(); ++i) {
    engine::Label* text = parts[i]->getComponentInChildren<engine::Label>();
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->preferredSize().x, text->area().w + 0.5f) << parts[i]->name() << ": " << text->text();
    const engine::Rect r = parts[i]->worldRect();
    EXPECT_TRUE(r.x >= card.x && r.y >= card.y && r.x + r.w <= card.x + card.w && r.y + r.h <= card.y + card.h)
        << parts[i]->name();
    for (size_t j = 0; j < i; ++j) {
      const engine::Rect o = parts[j]->worldRect();
      const bool apart = r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
      EXPECT_TRUE(apart) << parts[i]->name() << " over " << parts[j]->name();
    }
  }
}
}  // namespace

// Between rounds the countdown with Continue and Home, at the end the coins won with Home and New
// Game: every part's words fit it in every language, even a pot of five figures.
TEST_F(ResultScreen, TheBottomRowFitsInEveryLanguage) {
  open(4, 17);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  run(1.5);
  UIGameOverPanel* p = panel();
  for (int l = 0; l < kLanguageCount; ++l) {
    Localization::SetLanguage(static_cast<GD_LangCode>(l));
    p->Init(false, false, 1);
    p->onPhotonNewGameEvent(PhotonManager::NEW_MATCH_INTERVAL);
    frames(1);
    expectBottomRowFits(p, std::string("between rounds, ") + toString(static_cast<GD_LangCode>(l)));
  }
  Localization::SetLanguage(GD_LangCode::en);

  auto* g = game();
  std::vector<match::Seat> seats;
  for (int s = 0; s < 4; ++s) {
    seats.push_back(g->match().seat(s));
    g->mPlayers[s]->mBetAmount = 2500;
  }
  g->setMatch(std::make_unique<match::Match>(fixtures::lastTrick(seats, {0, 10, 8, 8}, {10, 95, 60, 60})));
  fixtures::finishRound(g->match());
  ASSERT_EQ(g->coinsWon(), 10000);
  g->showResultScreen();
  run(2.0);
  for (int l = 0; l < kLanguageCount; ++l) {
    Localization::SetLanguage(static_cast<GD_LangCode>(l));
    p->Init(true, true, g->match().round());
    frames(1);
    expectBottomRowFits(p, std::string("at the end, ") + toString(static_cast<GD_LangCode>(l)));
  }
}
