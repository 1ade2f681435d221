/*
 * Builds tricks card by card from a table and checks the led suit, the winning seat and the
 * points. Cards go to consecutive seats from the leader, wrapping at the seat count, so the
 * expected winner is a seat and not a position in the list. Separate tests cover the empty trick
 * and the points of a full deck.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestCards.h"
#include "rules/Trick.h"

namespace rules {
namespace {

using test::card;

struct TrickCase {
  const char* name;
  std::vector<const char*> played;  // in playing order; seat i plays card i, starting from `leader`
  int leader;
  int seats;
  int winner;
  int points;
};

// In the second case leader 2 puts the cards on seats 2, 3, 0, 1: the four of diamonds wins for
// seat 1, with one heart to score.
const TrickCase CASES[] = {
    {"four clubs, the ace wins", {"10,c,", "a,c,", "k,c,", "2,c,"}, 0, 4, 1, 0},
    {"off-suit cards never win, however high", {"3,d,", "a,s,", "a,h,", "4,d,"}, 2, 4, 1, 1},
    {"three hearts and the queen of spades carry 16", {"5,h,", "q,s,", "9,h,", "a,h,"}, 1, 4, 0, 16},
    {"nothing to score", {"2,c,", "5,c,", "9,d,", "j,s,"}, 3, 4, 0, 0},
    {"the leader keeps it when nobody follows", {"2,s,", "a,d,", "k,c,", "q,h,"}, 1, 4, 1, 1},
    {"queen of spades falls under the king", {"k,s,", "q,s,", "2,h,"}, 0, 3, 0, 14},
    {"three seats, wrapping from the last seat", {"4,d,", "9,d,", "j,d,"}, 2, 3, 1, 0},
    {"thirteen points from the queen alone", {"3,s,", "q,s,", "a,s,", "5,s,"}, 0, 4, 2, 13},
    // A trick short of four cards leaves slots unused that read as the two of clubs.
    {"the two of clubs alone in its suit takes a short trick", {"2,c,", "a,d,", "k,s,"}, 1, 3, 1, 0},
};

class TrickCases : public ::testing::TestWithParam<TrickCase> {};

TEST_P(TrickCases, WinnerAndPoints) {
  const TrickCase& c = GetParam();
  Trick trick;
  int seat = c.leader;
  for (const char* code : c.played) {
    trick.add(seat, card(code));
    seat = (seat + 1) % c.seats;
  }
  EXPECT_EQ(trick.ledSuit(), card(c.played[0]).suit()) << c.name;
  EXPECT_EQ(trick.winnerSeat(), c.winner) << c.name;
  EXPECT_EQ(trick.points(), c.points) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Tricks, TrickCases, ::testing::ValuesIn(CASES), test::CaseName());

TEST(TrickTest, EmptyTrickHasNoSuitAndNoWinner) {
  Trick trick;
  EXPECT_EQ(trick.ledSuit(), Suit::None);
  EXPECT_EQ(trick.winnerSeat(), -1);
  EXPECT_EQ(trick.points(), 0);
}

// Thirteen hearts at 1 and the queen of spades at 13.
TEST(TrickTest, AllPenaltyCardsOfTheDeckCountTwentySix) { EXPECT_EQ(Trick::pointsOf(CardSet::fullDeck()), 26); }

}  // namespace
}  // namespace rules
