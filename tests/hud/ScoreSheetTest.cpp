// The score sheet over the real table: every finished round of a game as the match counted it, a
// round closing while the sheet is open, its two buttons and the back key, the moon's mark, and the
// lines of resumed and long games.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "HudFixture.h"
#include "MatchStates.h"
#include "match/MatchListener.h"
#include "rules/CardDeck.h"
#include "rules/SeededRandom.h"
#include "table/hud/ScoreSheet.h"
#include "ui/UIWindow.h"
#include "TableMatch.h"

using namespace hearts;

namespace {

// The truth to hold the sheet to: what the match said as each round closed.
struct RoundRecorder : match::MatchListener {
  std::vector<rules::Scoring::RoundClose> closes;
  void onRoundClosed(int, const rules::Scoring::RoundClose& close, std::span<const int>) override {
    closes.push_back(close);
  }
};

// Plays a whole round through the match's commands: a shuffled deal, every seat passing the first
// three cards it holds, and every play the lowest card the seat may play.
void playRound(match::Match& m, std::uint64_t seed) {
  rules::SeededRandom random(seed);
  rules::CardList deck = rules::CardDeck::shuffled(random);
  if (m.seatCount() == 3) rules::CardDeck::removeTwoOfDiamonds(deck);
  ASSERT_TRUE(m.deal(rules::CardDeck::deal(deck, m.seatCount())));
  if (m.phase() == match::Phase::Pass)
    for (int s = 0; s < m.seatCount(); ++s) {
      rules::CardList three;
      for (rules::Card c : m.hand(s)) {
        if (three.size() == 3) break;
        three.push(c);
      }
      ASSERT_TRUE(m.pass(s, three));
    }
  while (m.phase() == match::Phase::Play || m.phase() == match::Phase::TrickDone) {
    if (m.phase() == match::Phase::TrickDone) {
      ASSERT_TRUE(m.takeTrick());
      continue;
    }
    const int seat = m.turn();
    ASSERT_TRUE(m.play(seat, *m.legalPlays(seat).begin()));
  }
  ASSERT_TRUE(m.closeRound());
}

std::vector<match::Seat> seatsOf(const match::Match& m) {
  std::vector<match::Seat> seats;
  for (int s = 0; s < m.seatCount(); ++s) seats.push_back(m.seat(s));
  return seats;
}

// How the sheet names a line of several rounds: "1–3".
std::string span(int first, int last) { return std::to_string(first) + "\xE2\x80\x93" + std::to_string(last); }

int finished(const match::Match& m) {
  const bool between = m.phase() == match::Phase::Deal || m.phase() == match::Phase::GameOver;
  return between ? m.round() : m.round() - 1;
}

class ScoreSheetTest : public HudFixture {
 protected:
  static ScoreSheet* sheet() {
    engine::Node* r = engine::Scenes::root("GameSceneHUD");
    return r ? r->getComponentInChildren<ScoreSheet>() : nullptr;
  }
  static UIWindow* window() { return hud()->GetWindow(UIWindows::ScoreSheetWindow); }
  static bool sheetOpen() { return window() && window()->IsActive(); }
  static engine::Node* barButton() { return hud()->GetScreen(UIScreens::GameplayScreen)->node()->find("ScoreSheet"); }
  static engine::Node* pauseButton() {
    return hud()->GetScreen(UIScreens::PauseScreen)->node()->findDeep("Card/ScoreSheet");
  }
  // The gameplay bar is up and still: its buttons take taps.
  bool barReady() {
    return Game::uiScreen == UIScreens::GameplayScreen && !Game::tweeningUI &&
           hud()->GetScreen(UIScreens::GameplayScreen)->IsActive();
  }
  // The sheet, line by line, against the match and what it said as each round closed.
  static void expectSheetShows(const match::Match& m, const RoundRecorder& record) {
    ScoreSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->shownSeats(), m.seatCount());
    ASSERT_EQ(s->shownLines(), static_cast<int>(m.roundHistory(0).size()));
    ASSERT_EQ(record.closes.size(), m.roundHistory(0).size());
    EXPECT_EQ(s->emptyNoticeShown(), m.roundHistory(0).empty());
    for (int seat = 0; seat < m.seatCount(); ++seat) {
      SCOPED_TRACE("seat " + std::to_string(seat));
      EXPECT_EQ(s->nameText(seat), m.seat(seat).name);
      EXPECT_EQ(s->totalText(seat), std::to_string(m.total(seat)));
      for (int r = 0; r < s->shownLines(); ++r) {
        EXPECT_EQ(s->roundsText(r), std::to_string(r + 1));
        EXPECT_EQ(s->pointsText(r, seat), std::to_string(m.roundHistory(seat)[r])) << "round " << r + 1;
        EXPECT_EQ(s->pointsText(r, seat), std::to_string(record.closes[r].points[seat])) << "round " << r + 1;
        EXPECT_EQ(s->moonShown(r, seat), record.closes[r].moonSeat == seat) << "round " << r + 1;
      }
    }
  }
};

TEST_F(ScoreSheetTest, EveryFinishedRoundOfARealGameIsOnTheSheet) {
  struct Case {
    int seats;
    unsigned seed;
    int rounds;
  };
  for (const Case c : {Case{4, 17, 2}, Case{3, 12, 3}}) {
    SCOPED_TRACE(std::to_string(c.seats) + " seats");
    open(c.seats, c.seed);
    RoundRecorder record;
    game()->match().addListener(&record);
    engine::Time::setTimeScale(20);
    ASSERT_TRUE(runUntil([&] { return finished(game()->match()) >= c.rounds && barReady(); }, 6000));
    engine::Time::setTimeScale(1);
    ASSERT_EQ(finished(game()->match()), c.rounds) << "the round after is under way, not over";
    tap(barButton());
    run(0.8);
    ASSERT_TRUE(sheetOpen());
    expectSheetShows(game()->match(), record);
    game()->match().removeListener(&record);
    hud()->HideWindow(UIWindows::ScoreSheetWindow);
    run(0.8);
  }
}

TEST_F(ScoreSheetTest, ARoundThatClosesWhileTheSheetIsOpenAppearsInIt) {
  open(4, 31);
  RoundRecorder record;
  game()->match().addListener(&record);
  ASSERT_TRUE(runUntil([&] { return game()->match().phase() == match::Phase::Play && barReady(); }, 120));
  tap(barButton());
  run(0.8);
  ASSERT_TRUE(sheetOpen());
  EXPECT_TRUE(sheet()->emptyNoticeShown());
  EXPECT_EQ(sheet()->shownLines(), 0);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(sheet()->totalText(s), "0");
  // The table plays on behind the sheet; nothing is reopened.
  engine::Time::setTimeScale(20);
  ASSERT_TRUE(runUntil([&] { return finished(game()->match()) == 1; }, 6000));
  engine::Time::setTimeScale(1);
  frames(1);
  ASSERT_TRUE(sheetOpen()) << "the round's results do not close the sheet";
  expectSheetShows(game()->match(), record);
  game()->match().removeListener(&record);
}

TEST_F(ScoreSheetTest, BothButtonsOpenTheSheetAndTheBackKeyClosesIt) {
  struct Case {
    const char* from;
    bool paused;
  };
  open(4, 3, false);
  run(1.0);
  for (const Case c : {Case{"the gameplay bar", false}, Case{"the pause screen", true}}) {
    SCOPED_TRACE(c.from);
    if (c.paused) {
      hud()->TogglePauseScreen();
      run(1.0);
      ASSERT_EQ(Game::uiScreen, UIScreens::PauseScreen);
    }
    engine::Node* button = c.paused ? pauseButton() : barButton();
    ASSERT_NE(button, nullptr);
    tap(button);
    run(0.8);
    ASSERT_TRUE(sheetOpen());
    back();
    run(0.8);
    EXPECT_FALSE(sheetOpen());
    EXPECT_FALSE(hud()->IsAnyWindowOpen());
    EXPECT_EQ(hud()->gamePaused, c.paused) << "the back key only closed the sheet";
    EXPECT_EQ(Game::uiScreen, c.paused ? UIScreens::PauseScreen : UIScreens::GameplayScreen);
  }
}

// The match remembers only the last round's shooter; the sheet marks every round that was one.
TEST_F(ScoreSheetTest, EveryRoundAMoonWasShotInIsMarked) {
  open(4, 3);
  run(1.0);  // the bar is in: a window may open
  auto* g = game();
  g->setHeld(true);
  fixtures::putMatch(*g, std::make_unique<match::Match>(fixtures::lastTrick(seatsOf(g->match()), {0, 0, 26, 0})));
  RoundRecorder record;
  g->mMatch->addListener(&record);
  fixtures::finishRound(*g->mMatch);
  playRound(*g->mMatch, 5);
  ASSERT_EQ(record.closes.size(), 2u);
  ASSERT_EQ(record.closes[0].moonSeat, 2);
  ASSERT_NE(g->mMatch->moonSeat(), 2) << "the moon is no longer the match's last";
  hud()->ShowScoreSheetWindow();
  run(0.8);
  ASSERT_EQ(sheet()->shownLines(), 2) << "the empty round the fixture resumes from is no line";
  EXPECT_EQ(sheet()->pointsText(0, 2), "0");
  for (int s : {0, 1, 3}) EXPECT_EQ(sheet()->pointsText(0, s), "26");
  for (int r = 0; r < 2; ++r)
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(sheet()->moonShown(r, s), record.closes[r].moonSeat == s) << "round " << r + 1 << " seat " << s;
  g->mMatch->removeListener(&record);
}

// A saved game brings its earlier rounds as one sum; a long game folds its earliest rounds so that
// the latest stay in view. Either way every column still adds up to its total.
TEST_F(ScoreSheetTest, ResumedAndLongGamesFoldRoundsIntoTheFirstLine) {
  open(4, 3);
  run(1.0);
  game()->setHeld(true);
  const std::vector<match::Seat> seats = seatsOf(game()->match());
  auto resumed = [&](int round, bool between, std::array<int, 4> totals) {
    match::Match::Resumed state;
    state.round = round;
    state.betweenRounds = between;
    state.totals = totals;
    return std::make_unique<match::Match>(match::Match::resumed(seats, state));
  };
  struct Case {
    const char* what;
    std::function<std::unique_ptr<match::Match>()> make;
    int capacity;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"saved after three rounds",
       [&] {
         return resumed(3, true, {10, 20, 30, 18});
       },
       ScoreSheet::kRowCapacity,
       {span(1, 3)}},
      {"saved after three rounds, one more played",
       [&] {
         auto m = resumed(3, true, {10, 20, 30, 18});
         playRound(*m, 8);
         return m;
       },
       ScoreSheet::kRowCapacity,
       {span(1, 3), "4"}},
      {"saved in its first round", [&] { return resumed(1, false, {}); }, ScoreSheet::kRowCapacity, {}},
      {"four rounds on a sheet of three lines",
       [&] {
         auto m = std::make_unique<match::Match>(seats);
         for (std::uint64_t seed : {1, 2, 3, 4}) playRound(*m, seed);
         return m;
       },
       3,
       {span(1, 2), "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<match::Match> m = c.make();
    ScoreSheet::Content content = ScoreSheet::contentOf(*m, c.capacity);
    std::vector<std::string> labels;
    for (const ScoreSheet::Line& l : content.lines)
      labels.push_back(l.first == l.last ? std::to_string(l.first) : span(l.first, l.last));
    EXPECT_EQ(labels, c.lines);
    for (int s = 0; s < 4; ++s) {
      int sum = 0;
      for (const ScoreSheet::Line& l : content.lines) sum += l.points[s];
      EXPECT_EQ(sum, m->total(s)) << "seat " << s;
      EXPECT_EQ(content.totals[s], m->total(s)) << "seat " << s;
    }
    // On screen, the table's own match and the sheet's own room.
    if (c.capacity != ScoreSheet::kRowCapacity) continue;
    fixtures::putMatch(*game(), std::move(m));
    hud()->ShowScoreSheetWindow();
    run(0.8);
    ASSERT_EQ(sheet()->shownLines(), static_cast<int>(c.lines.size()));
    for (size_t r = 0; r < c.lines.size(); ++r) EXPECT_EQ(sheet()->roundsText(static_cast<int>(r)), c.lines[r]);
    EXPECT_EQ(sheet()->emptyNoticeShown(), c.lines.empty());
    hud()->HideWindow(UIWindows::ScoreSheetWindow);
    run(0.8);
  }
}

}  // namespace
