/*
 * Checks which cards LegalPlays allows for a hand, given the suit led, whether hearts are broken
 * and whether it is the first trick. Two tables of worked hands, one for leading and one for
 * following, feed the same parameterized test, with Suit::None as the led suit meaning a lead. Two
 * further tests compare the separate entry points with the dispatcher and try random hands for
 * what must hold whatever the input.
 */
#include <gtest/gtest.h>

#include "TestCards.h"
#include "rules/LegalPlays.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::cards;
using test::codes;

struct LegalCase {
  const char* name;
  const char* hand;
  Suit led;  // Suit::None: the seat leads
  bool heartBroken;
  bool firstTrick;
  const char* legal;
};

// On the first trick the two of clubs overrides all else; without it the normal lead rule applies.
// Unbroken hearts are held back only while another suit is in the hand, so 3,c, 5,h, leaves 3,c,
// but 2,h, 3,h, leaves both.
const LegalCase LEAD_CASES[] = {
    {"first trick leader may only lead the two of clubs", "2,c, 9,c, a,s, q,s, 4,d, 5,h, a,h,", Suit::None, false, true,
     "2,c,"},
    {"hearts unbroken: no heart may be led, the queen of spades may", "9,c, q,s, 4,d, 5,h, a,h,", Suit::None, false,
     false, "9,c, 4,d, q,s,"},
    {"hearts unbroken but nothing else held: hearts may be led", "2,h, 7,h, a,h,", Suit::None, false, false,
     "2,h, 7,h, a,h,"},
    {"hearts broken: everything may be led", "9,c, q,s, 5,h,", Suit::None, true, false, "9,c, q,s, 5,h,"},
    {"only hearts and the queen of spades, unbroken: the queen", "q,s, 5,h, a,h,", Suit::None, false, false, "q,s,"},
    {"first trick without the two of clubs falls back to the normal lead", "3,c, 5,h,", Suit::None, false, true,
     "3,c,"},
    {"a hand of hearts only leads on the first trick too", "2,h, 3,h,", Suit::None, false, true, "2,h, 3,h,"},
};

// Holding the suit led settles the answer whatever the flags say. A void hand is limited on the
// first trick only, and in steps: hearts and the queen of spades stay back if anything else is
// held, the queen alone stays back if a heart is held, and a lone queen may go because the seat
// must play something.
const LegalCase FOLLOW_CASES[] = {
    {"follow clubs on the first trick", "9,c, k,c, q,s, 5,h,", Suit::Club, false, true, "9,c, k,c,"},
    {"follow clubs later, hearts broken", "9,c, k,c, q,s, 5,h,", Suit::Club, true, false, "9,c, k,c,"},
    {"follow clubs later, hearts unbroken", "9,c, k,c, q,s, 5,h,", Suit::Club, false, false, "9,c, k,c,"},
    {"follow hearts with hearts", "9,c, 2,h, 5,h,", Suit::Heart, true, false, "2,h, 5,h,"},
    {"follow spades may give the queen after the first trick", "q,s, 3,s, 5,h,", Suit::Spade, false, false,
     "3,s, q,s,"},
    {"void on the first trick: no heart and no queen of spades", "a,s, q,s, 4,d, 5,h, a,h,", Suit::Club, false, true,
     "4,d, a,s,"},
    {"void after the first trick: anything, penalty cards included", "q,s, 4,d, 5,h,", Suit::Club, false, false,
     "4,d, q,s, 5,h,"},
    {"void after the first trick with hearts unbroken: hearts allowed", "5,h, 9,h,", Suit::Diamond, false, false,
     "5,h, 9,h,"},
    {"void on the first trick, only hearts and the queen: hearts, not the queen", "q,s, 5,h, a,h,", Suit::Club, false,
     true, "5,h, a,h,"},
    {"void on the first trick, hearts only", "2,h, 3,h, k,h,", Suit::Club, false, true, "2,h, 3,h, k,h,"},
    {"void on the first trick, the queen of spades alone", "q,s,", Suit::Club, false, true, "q,s,"},
    {"void on the first trick, queen and a diamond: the diamond", "q,s, 8,d,", Suit::Club, false, true, "8,d,"},
};

class LegalPlaysCases : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalPlaysCases, MatchesTheRule) {
  const LegalCase& c = GetParam();
  CardSet legal = LegalPlays::legal(cards(c.hand), c.led, c.heartBroken, c.firstTrick);
  // Both sides pass through a CardSet before they become codes, so the order of cards in the table
  // does not matter.
  EXPECT_EQ(codes(legal), codes(cards(c.legal))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lead, LegalPlaysCases, ::testing::ValuesIn(LEAD_CASES), test::CaseName());
INSTANTIATE_TEST_SUITE_P(Follow, LegalPlaysCases, ::testing::ValuesIn(FOLLOW_CASES), test::CaseName());

TEST(LegalPlaysTest, LeadAndFollowEntryPointsAgreeWithTheDispatcher) {
  CardSet hand = cards("2,c, q,s, 5,h,");
  EXPECT_EQ(LegalPlays::leads(hand, false, true), LegalPlays::legal(hand, Suit::None, false, true));
  // follows takes no heartBroken flag, since broken hearts matter only to a lead. The hand has no
  // diamond, so this compares the void branch of the first trick.
  EXPECT_EQ(LegalPlays::follows(hand, Suit::Diamond, true), LegalPlays::legal(hand, Suit::Diamond, false, true));
}

// Whatever the hand and the state of the round, a non-empty hand always has a legal card and
// never one it does not hold.
TEST(LegalPlaysTest, AnyHandHasAtLeastOneLegalCardAndOnlyItsOwn) {
  SeededRandom random(7);
  for (int i = 0; i < 20000; ++i) {
    // Anding two draws keeps a card with a chance of one in four, about 13 of 52, and the deck
    // mask clears bits that stand for no card.
    CardSet hand(random.next() & random.next() & CardSet::fullDeck().mask());
    if (hand.empty()) continue;
    Suit led = static_cast<Suit>(random.uniformInt(5));
    bool broken = random.uniformInt(2) == 1;
    bool first = random.uniformInt(2) == 1;
    CardSet legal = LegalPlays::legal(hand, led, broken, first);
    ASSERT_FALSE(legal.empty()) << codes(hand);
    // The set difference holds legal cards missing from the hand, so it must be empty.
    ASSERT_EQ(legal - hand, CardSet()) << codes(hand);
  }
}

}  // namespace
}  // namespace rules
