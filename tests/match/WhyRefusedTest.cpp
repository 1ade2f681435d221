// Asking the match why a card would be refused: the same answer play gives, with the rule that
// forbids an illegal card.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "match/Match.h"
#include "rules/CardCode.h"
#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/SeededRandom.h"

using namespace match;
using rules::Card;
using rules::CardSet;
using rules::PlayFault;

namespace {

Card card(const std::string& code) {
  auto c = rules::CardCode::parse(code);
  if (!c) throw std::invalid_argument("bad card code in test: " + code);
  return *c;
}

CardSet cards(const std::string& codes) {
  CardSet set;
  std::istringstream in(codes);
  for (std::string code; in >> code;) set.add(card(code));
  return set;
}

// A round picked up with the hands written out for the seats that matter ("" for the others, which
// take what is left of the deck in order), `size` cards each.
Match roundOf(int seats, std::vector<std::string> written, int size, bool firstTrick, bool broken, int leader) {
  Match::Resumed state;
  state.round = 1;
  state.betweenRounds = false;
  state.firstTrick = firstTrick;
  state.heartBroken = broken;
  state.leader = leader;
  written.resize(seats);
  CardSet left = CardSet::fullDeck();
  if (seats == 3) left.remove(rules::TWO_OF_DIAMONDS);
  for (int s = 0; s < seats; ++s) {
    state.hands[s] = cards(written[s]);
    left -= state.hands[s];
  }
  for (int s = 0; s < seats; ++s) {
    if (!written[s].empty()) continue;
    const CardSet pool = left;
    for (Card c : pool) {
      if (state.hands[s].count() == size) break;
      state.hands[s].add(c);
      left.remove(c);
    }
  }
  return Match::resumed(std::vector<Seat>(seats), state);
}

const char* const ALL_CLUBS = "2,c, 3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 9,c, 10,c, j,c, q,c, k,c, a,c,";

}  // namespace

TEST(WhyRefused, NamesTheRefusalAndTheRuleAPlayWouldMeet) {
  struct Case {
    const char* what;
    Match state;
    std::vector<std::pair<int, const char*>> before;  // plays that lead up to the one asked about
    int seat;
    const char* played;
    Refusal refusal;
    PlayFault fault;
  };
  const Case cases[] = {
      {"the first lead is not the two of clubs",
       roundOf(4, {"2,c, 9,c, 4,d, 5,h, 6,h, 7,h, 8,h, 9,h, 10,h, j,h, q,h, k,h, a,h,"}, 13, true, false, 0),
       {},
       0,
       "9,c,",
       Refusal::Illegal,
       PlayFault::MustLeadTwoOfClubs},
      {"the first lead at three seats is the two of clubs too",
       roundOf(3, {"", "", ""}, 17, true, false, 0),
       {},
       0,
       "3,c,",
       Refusal::Illegal,
       PlayFault::MustLeadTwoOfClubs},
      {"a heart from a void hand on the first trick",
       roundOf(4, {ALL_CLUBS, "2,d, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, k,d, 2,h,"}, 13, true, false, 0),
       {{0, "2,c,"}},
       1,
       "2,h,",
       Refusal::Illegal,
       PlayFault::NoPointsOnFirstTrick},
      {"off suit while holding the suit led",
       roundOf(4,
               {"2,c, 3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 9,c, 10,c, j,c, q,c, k,c, 2,d,",
                "a,c, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, k,d, a,d,"},
               13, true, false, 0),
       {{0, "2,c,"}},
       1,
       "3,d,",
       Refusal::Illegal,
       PlayFault::MustFollowSuit},
      {"the queen of spades from a void hand on the first trick",
       roundOf(4, {ALL_CLUBS, "2,d, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, k,d, q,s,"}, 13, true, false, 0),
       {{0, "2,c,"}},
       1,
       "q,s,",
       Refusal::Illegal,
       PlayFault::NoPointsOnFirstTrick},
      {"a heart led before hearts are broken",
       roundOf(4, {"3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 2,h, 3,h, 4,h, 5,h, 6,h, 7,h,"}, 12, false, false, 0),
       {},
       0,
       "5,h,",
       Refusal::Illegal,
       PlayFault::HeartsNotBroken},
      {"a legal card",
       roundOf(4, {"3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 2,h, 3,h, 4,h, 5,h, 6,h, 7,h,"}, 12, false, false, 0),
       {},
       0,
       "3,c,",
       Refusal::None,
       PlayFault::None},
      {"another seat is to play",
       roundOf(4, {"3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 2,h, 3,h, 4,h, 5,h, 6,h, 7,h,"}, 12, false, false, 1),
       {},
       0,
       "5,h,",
       Refusal::OutOfTurn,
       PlayFault::None},
      {"a card the seat does not hold",
       roundOf(4, {"3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 2,h, 3,h, 4,h, 5,h, 6,h, 7,h,"}, 12, false, false, 0),
       {},
       0,
       "a,s,",
       Refusal::NotHeld,
       PlayFault::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = c.state;
    for (auto [seat, code] : c.before) ASSERT_TRUE(m.play(seat, card(code)));
    const Outcome asked = m.whyRefused(c.seat, card(c.played));
    EXPECT_EQ(asked.refusal, c.refusal) << asked.reason();
    EXPECT_EQ(rules::faultName(asked.fault), std::string(rules::faultName(c.fault)));
    // Playing it answers the same.
    const CardSet handBefore = m.hand(c.seat);
    const Outcome played = m.play(c.seat, card(c.played));
    EXPECT_EQ(played.refusal, asked.refusal);
    EXPECT_EQ(played.fault, asked.fault);
    if (!played) {
      EXPECT_EQ(m.hand(c.seat), handBefore) << "a refused card stays in the hand";
    }
  }
}

// Through whole rounds, for every seat and every card at every turn, asking answers what playing
// would: the same refusal and the same rule.
TEST(WhyRefused, AgreesWithPlayThroughWholeRounds) {
  for (int seats : {3, 4}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::to_string(seats) + " seats, seed " + std::to_string(seed));
      rules::SeededRandom random(seed);
      rules::CardList deck = rules::CardDeck::shuffled(random);
      if (seats == 3) rules::CardDeck::removeTwoOfDiamonds(deck);
      Match m{std::vector<Seat>(seats)};
      ASSERT_TRUE(m.deal(rules::CardDeck::deal(deck, seats)));
      for (int s = 0; s < seats; ++s) ASSERT_TRUE(m.pass(s, rules::ComputerPlayer::choosePass(m.hand(s))));
      int illegal = 0;
      while (m.phase() == Phase::Play || m.phase() == Phase::TrickDone) {
        if (m.phase() == Phase::TrickDone) {
          ASSERT_TRUE(m.takeTrick());
          continue;
        }
        for (int s = 0; s < seats; ++s)
          for (Card c : CardSet::fullDeck()) {
            Match copy = m;
            const Outcome asked = m.whyRefused(s, c);
            const Outcome played = copy.play(s, c);
            ASSERT_EQ(asked.refusal, played.refusal) << s << " " << rules::CardCode::toCode(c);
            ASSERT_EQ(asked.fault, played.fault) << s << " " << rules::CardCode::toCode(c);
            ASSERT_EQ(asked.fault != PlayFault::None, asked.refusal == Refusal::Illegal);
            illegal += asked.refusal == Refusal::Illegal;
          }
        const int turn = m.turn();
        ASSERT_TRUE(m.play(turn, rules::ComputerPlayer::chooseLowest(m.legalPlays(turn))));
      }
      EXPECT_GT(illegal, 0);
    }
  }
}
