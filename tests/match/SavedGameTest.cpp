// The saved game as the match writes and reads it, taken after every command of whole rounds.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "match/SavedGame.h"
#include "rules/CardCode.h"
#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/SeededRandom.h"

using namespace match;
using rules::CardSet;

namespace {

struct MapStore final : RecordStore {
  std::map<std::string, std::string> texts;
  std::map<std::string, int> ints;
  int getInt(const std::string& key, int def) const override {
    auto it = ints.find(key);
    return it == ints.end() ? def : it->second;
  }
  std::string getText(const std::string& key) const override {
    auto it = texts.find(key);
    return it == texts.end() ? "" : it->second;
  }
  void setInt(const std::string& key, int value) override { ints[key] = value; }
  void setText(const std::string& key, const std::string& value) override { texts[key] = value; }
};

std::array<CardSet, 4> dealOf(int seats, rules::SeededRandom& random) {
  rules::CardList deck = rules::CardDeck::shuffled(random);
  if (seats == 3) rules::CardDeck::removeTwoOfDiamonds(deck);
  return rules::CardDeck::deal(deck, seats);
}

// What a resumed game must hold: the hands with the trick on the table given back, the points
// of the tricks already taken, and the seat that leads next.
struct Expected {
  std::array<CardSet, 4> hands{};
  std::array<int, 4> points{};
  int leader = -1;
};

Expected expectedOf(const Match& m) {
  Expected e;
  const bool completed = m.phase() == Phase::TrickDone || m.phase() == Phase::RoundDone;
  const rules::Trick& open = completed ? m.roundPlay().lastTrick() : m.trickOnTable();
  for (int s = 0; s < m.seatCount(); ++s) e.hands[s] = m.hand(s), e.points[s] = m.roundPoints(s);
  for (int i = 0; i < open.size(); ++i) e.hands[open.seatAt(i)].add(open.cardAt(i));
  if (m.phase() == Phase::RoundDone) e.points[open.winnerSeat()] -= open.points();
  e.leader = open.empty() ? m.turn() : open.seatAt(0);
  return e;
}

// Plays the match on with the computer's choices to the end of the round; every command must
// be accepted.
void playOut(Match& m) {
  if (m.phase() == Phase::Pass) {
    for (int s = 0; s < m.seatCount(); ++s) {
      if (!m.hasPassed(s)) {
        ASSERT_TRUE(m.pass(s, rules::ComputerPlayer::choosePass(m.hand(s))));
      }
    }
  }
  while (m.phase() == Phase::Play || m.phase() == Phase::TrickDone) {
    if (m.phase() == Phase::TrickDone) {
      ASSERT_TRUE(m.takeTrick());
      continue;
    }
    int s = m.turn();
    ASSERT_TRUE(m.play(s, rules::ComputerPlayer::chooseLowest(m.legalPlays(s))));
  }
  ASSERT_EQ(m.phase(), Phase::RoundDone);
  ASSERT_TRUE(m.closeRound());
}

}  // namespace

TEST(SavedGame, ASaveAfterAnyCommandOfAGameResumesWithTheTrickPutBack) {
  for (int seats : {3, 4}) {
    SCOPED_TRACE("seats " + std::to_string(seats));
    rules::SeededRandom random(5 + seats);
    std::vector<Seat> seatList(seats);
    for (int s = 0; s < seats; ++s) seatList[s] = {s, "seat" + std::to_string(s), s + 3, 100 + 50 * s};
    Match m(seatList);
    int checked = 0;
    auto check = [&] {
      MapStore store;
      SavedGame::write(m, store);
      std::string why;
      std::optional<Match> back = SavedGame::read(store, why);
      if (!SavedGame::exists(store)) {
        // Only a first round still before its passes, or a finished game, leaves nothing.
        EXPECT_TRUE(m.isGameOver() || (m.round() <= 1 && (m.phase() == Phase::Pass || m.phase() == Phase::Deal)));
        return;
      }
      ASSERT_TRUE(back) << why;
      ++checked;
      for (int s = 0; s < seats; ++s) {
        EXPECT_EQ(back->seat(s).stake, seatList[s].stake);
        if (s > 0) {
          EXPECT_EQ(back->seat(s).name, seatList[s].name);
        }
      }
      if (m.phase() == Phase::RoundDone || m.phase() == Phase::TrickDone || m.phase() == Phase::Play ||
          m.phase() == Phase::Pass) {
        Expected e = expectedOf(m);
        ASSERT_EQ(back->phase(), m.phase() == Phase::Pass ? Phase::Pass : Phase::Play) << phaseName(m.phase());
        for (int s = 0; s < seats; ++s) {
          EXPECT_EQ(back->hand(s), e.hands[s]) << "seat " << s;
          EXPECT_EQ(back->roundPoints(s), e.points[s]) << "seat " << s;
          EXPECT_EQ(back->total(s), m.total(s));
        }
        if (back->phase() == Phase::Play) {
          EXPECT_EQ(back->turn(), e.leader);
        }
      } else {
        EXPECT_EQ(back->phase(), Phase::Deal);
        EXPECT_EQ(back->totals(), m.totals());
        EXPECT_EQ(back->passIndex(), m.passIndex());
      }
      Match resumed = *back;
      if (resumed.phase() != Phase::Deal) playOut(resumed);
    };
    while (!m.isGameOver()) {
      ASSERT_TRUE(m.deal(dealOf(seats, random)));
      check();
      for (int s = 0; s < seats && m.phase() == Phase::Pass; ++s) {
        ASSERT_TRUE(m.pass(s, rules::ComputerPlayer::choosePass(m.hand(s))));
        check();
      }
      while (m.phase() != Phase::RoundDone) {
        if (m.phase() == Phase::TrickDone) {
          ASSERT_TRUE(m.takeTrick());
        } else {
          int s = m.turn();
          ASSERT_TRUE(m.play(s, rules::ComputerPlayer::chooseLowest(m.legalPlays(s))));
        }
        check();
      }
      ASSERT_TRUE(m.closeRound());
      check();
    }
    EXPECT_GT(checked, 100);
  }
}

TEST(SavedGame, AFreshGameResumesToItsFirstDealAndAFinishedOneLeavesNothing) {
  Match m(std::vector<Seat>(4));
  MapStore store;
  SavedGame::writeFreshGame(m, store);
  std::string why;
  auto back = SavedGame::read(store, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->phase(), Phase::Deal);
  EXPECT_EQ(back->round(), 0);
  SavedGame::clear(store);
  EXPECT_FALSE(SavedGame::exists(store));
}

// The values the match only adds to are bounded where the record is read: up to the most a game
// can reach they are taken, one past it the record is refused, with the value named.
TEST(SavedGame, ValuesAreTakenUpToTheMostAGameReachesAndRefusedPastIt) {
  struct Case {
    int seats;
    const char* key;
    int value;
    const char* refusal;  // nullptr: read
  } cases[] = {
      {4, "Round", 16, nullptr},
      {4, "Round", 17, "round 17 (a game lasts at most 16)"},
      {3, "Round", 12, nullptr},
      {3, "Round", 13, "round 13 (a game lasts at most 12)"},
      {4, "Round", INT_MAX, "round 2147483647"},
      {4, "PassDir", 4, nullptr},
      {4, "PassDir", 5, "pass direction 5"},
      {3, "PassDir", 4, "pass direction 4"},
      {4, "PassDir", INT_MAX, "pass direction 2147483647"},
      {4, "PlayerBet", 5000, nullptr},
      {4, "PlayerBet", 5001, "stake 5001 of seat 0 (stakes go up to 5000)"},
      {4, "RightBet", INT_MAX, "stake 2147483647 of seat 3"},
      {4, "LeftBet", -1, "stake -1 of seat 1"},
      {4, "TopPlayerScore", 99, nullptr},
      {4, "TopPlayerScore", 100, "scores of seat 2"},
      {3, "PlayerScore", INT_MAX, "scores of seat 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value) + " at " + std::to_string(c.seats));
    MapStore store;
    SavedGame::writeFreshGame(Match(std::vector<Seat>(c.seats)), store);
    store.setInt(c.key, c.value);
    std::string why;
    std::optional<Match> back = SavedGame::read(store, why);
    if (!c.refusal) {
      ASSERT_TRUE(back) << why;
      continue;
    }
    EXPECT_FALSE(back);
    EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << why;
  }
}
