/*
 * Plays rounds card by card through Round and checks turn order, refusals, trick winners, points
 * and the end of play. begin takes the hands and settles who leads; after that each accepted play
 * passes the turn on, and a completed trick gives the lead to its winner. The small rounds are set
 * up so that each result can be worked out by hand, while random playouts cover full deals. A
 * Round carries its state from play to play, so the order of plays within a test matters.
 */
#include <gtest/gtest.h>

#include "TestCards.h"
#include "rules/CardDeck.h"
#include "rules/Round.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;
using test::cards;

// Three seats holding two cards each: short enough to play out by hand.
class ShortRound : public ::testing::Test {
 protected:
  // begin takes four hands even for three seats, so the last one is empty. Seat 1 holds the two of
  // clubs, which makes the first trick run through seats 1, 2 and 0.
  void SetUp() override { round.begin(3, {cards("5,c, 2,h,"), cards("2,c, q,s,"), cards("9,c, 3,d,"), CardSet()}); }
  Round round;
};

TEST_F(ShortRound, TheTwoOfClubsHolderLeadsAndMustLeadIt) {
  EXPECT_EQ(round.turn(), 1);
  EXPECT_TRUE(round.isFirstTrick());
  EXPECT_FALSE(round.play(card("q,s,")).accepted);
  EXPECT_FALSE(round.play(card("5,c,")).accepted) << "not this seat's card";
  // Neither refusal took a card from the hand or moved the turn, so the right card can still be
  // played.
  EXPECT_EQ(round.hand(1).count(), 2);
  EXPECT_TRUE(round.play(card("2,c,")).accepted);
  EXPECT_EQ(round.turn(), 2);
}

TEST_F(ShortRound, PlayWrapsFromTheLastSeatAndTheWinnerLeads) {
  ASSERT_TRUE(round.play(card("2,c,")).accepted);
  EXPECT_FALSE(round.play(card("3,d,")).accepted) << "must follow clubs";
  ASSERT_TRUE(round.play(card("9,c,")).accepted);
  EXPECT_EQ(round.turn(), 0);
  EXPECT_FALSE(round.play(card("2,h,")).accepted) << "must follow clubs";
  Round::PlayResult taken = round.play(card("5,c,"));
  ASSERT_TRUE(taken.accepted);
  EXPECT_TRUE(taken.trickTaken);
  // The clubs are 2 from seat 1, 9 from seat 2 and 5 from seat 0, so seat 2 wins.
  EXPECT_EQ(taken.winner, 2);
  EXPECT_EQ(taken.points, 0);
  EXPECT_EQ(round.turn(), 2);
  EXPECT_FALSE(round.isFirstTrick());
  EXPECT_EQ(round.trickNumber(), 2);
  // The finished trick has moved to lastTrick, leaving the current one empty for the next lead.
  EXPECT_TRUE(round.trick().empty());
  EXPECT_EQ(round.lastTrick().size(), 3);
}

TEST_F(ShortRound, HeartsBreakOnAHeartNotOnTheQueen) {
  for (const char* c : {"2,c,", "9,c,", "5,c,", "3,d,"}) ASSERT_TRUE(round.play(card(c)).accepted) << c;
  EXPECT_FALSE(round.isHeartBroken());
  ASSERT_TRUE(round.play(card("2,h,")).accepted);
  EXPECT_TRUE(round.isHeartBroken());
  Round::PlayResult last = round.play(card("q,s,"));
  ASSERT_TRUE(last.trickTaken);
  EXPECT_EQ(last.winner, 2);
  // Seat 2 led the only diamond and takes one point for the heart and 13 for the queen.
  EXPECT_EQ(last.points, 14);
  EXPECT_TRUE(round.isOver());
  EXPECT_EQ(round.turn(), -1);
  EXPECT_EQ(round.roundPoint(0), 0);
  EXPECT_EQ(round.roundPoint(1), 0);
  EXPECT_EQ(round.roundPoint(2), 14);
  EXPECT_EQ(round.taken(2).count(), 6);
  EXPECT_FALSE(round.play(card("5,c,")).accepted) << "nothing is played after the round";
}

TEST(RoundTest, QueenOfSpadesDoesNotBreakHearts) {
  Round round;
  round.begin(4, {cards("2,c, 3,s,"), cards("5,c, q,s,"), cards("6,c, 7,d,"), cards("a,c, 8,d,")});
  for (const char* c : {"2,c,", "5,c,", "6,c,", "a,c,", "8,d,", "3,s,", "q,s,", "7,d,"}) {
    ASSERT_TRUE(round.play(card(c)).accepted) << c;
  }
  EXPECT_FALSE(round.isHeartBroken());
  // Seat 3 wins the first trick with the ace of clubs, then leads 8,d, which beats 7,d and
  // collects the queen.
  EXPECT_EQ(round.roundPoint(3), 13);
  EXPECT_TRUE(round.isOver());
}

TEST(RoundTest, FirstTrickKeepsTheQueenBackWhileAHeartCanGo) {
  Round round;
  round.begin(4, {cards("2,c, 3,c,"), cards("q,s, 4,h,"), cards("5,c, 7,d,"), cards("6,c, 8,d,")});
  ASSERT_TRUE(round.play(card("2,c,")).accepted);
  EXPECT_FALSE(round.play(card("q,s,")).accepted);
  EXPECT_TRUE(round.play(card("4,h,")).accepted);
  EXPECT_TRUE(round.isHeartBroken());
}

// The loop of the random playout benchmark: whatever it draws is a legal card of the seat to play,
// and every deal runs to its thirteenth trick with all the points handed out.
TEST(RoundTest, RandomPlayoutsPlayOnlyLegalCardsToTheEnd) {
  SeededRandom random(12);
  for (int deal = 0; deal < 300; ++deal) {
    Round round;
    round.begin(4, CardDeck::deal(CardDeck::shuffled(random), 4));
    int plays = 0;
    while (!round.isOver()) {
      CardSet legal = round.legalPlays();
      ASSERT_FALSE(legal.empty());
      ASSERT_EQ(legal - round.hand(round.turn()), CardSet());
      // nth counts from zero, and the check above ensures there is at least one card to draw from.
      Card card = legal.nth(random.nextBelow(legal.count()));
      ASSERT_TRUE(round.play(card).accepted) << deal;
      ++plays;
    }
    EXPECT_EQ(plays, 52);
    // The number stays at 13 after the last trick, as no further trick begins.
    EXPECT_EQ(round.trickNumber(), 13);
    int points = 0;
    for (int s = 0; s < 4; ++s) {
      EXPECT_TRUE(round.hand(s).empty());
      points += round.roundPoint(s);
    }
    // Thirteen hearts and 13 for the queen. These are points as taken, before any moon rule, which
    // would make the sum 78.
    EXPECT_EQ(points, 26);
    EXPECT_EQ(round.taken(0) | round.taken(1) | round.taken(2) | round.taken(3), CardSet::fullDeck());
  }
}

TEST(RoundTest, LeadPlayerIsTheFirstSeatWithTheTwoOfClubs) {
  std::array<CardSet, 4> hands = {cards("3,c,"), cards("4,c,"), cards("2,c,"), cards("5,c,")};
  EXPECT_EQ(Round::findLeadPlayer(hands), 2);
  std::array<CardSet, 2> none = {cards("3,c,"), cards("4,c,")};
  EXPECT_EQ(Round::findLeadPlayer(none), -1);
}

}  // namespace
}  // namespace rules
