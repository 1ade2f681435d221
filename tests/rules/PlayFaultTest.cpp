// Why a held card may not be played: the rule named for each kind of refusal, and the same cards
// refused as LegalPlays refuses.
#include <gtest/gtest.h>

#include "TestCards.h"
#include "rules/LegalPlays.h"
#include "rules/PlayFault.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;
using test::cards;

// One attempted play: the hand and round state as playFault takes them, the single card tried, and
// the rule expected to be named, which is PlayFault::None when no rule is broken.
struct FaultCase {
  const char* name;
  const char* hand;
  Suit led;  // Suit::None: the seat leads
  bool heartBroken;
  bool firstTrick;
  const char* played;
  PlayFault expected;
};

// Where a play breaks several rules, the rows fix which one is named. The two of clubs comes
// before unbroken hearts: 5,h, led from 2,c, 9,c, 5,h, gives MustLeadTwoOfClubs, but from 3,c,
// 5,h, it gives HeartsNotBroken. Following suit comes before the first-trick ban on points. The
// last row shows that a card not held also yields None, so None by itself does not mean that the
// card can be played.
const FaultCase CASES[] = {
    {"first lead other than the two of clubs", "2,c, 9,c, 4,d, 5,h,", Suit::None, false, true, "9,c,",
     PlayFault::MustLeadTwoOfClubs},
    {"a heart on the first lead names the two of clubs, not the hearts", "2,c, 9,c, 5,h,", Suit::None, false, true,
     "5,h,", PlayFault::MustLeadTwoOfClubs},
    {"the two of clubs itself on the first lead", "2,c, 9,c, 5,h,", Suit::None, false, true, "2,c,", PlayFault::None},
    {"a first lead without the two of clubs may not be a heart", "3,c, 5,h,", Suit::None, false, true, "5,h,",
     PlayFault::HeartsNotBroken},
    {"a heart led before hearts are broken", "9,c, q,s, 5,h,", Suit::None, false, false, "5,h,",
     PlayFault::HeartsNotBroken},
    {"the queen of spades led before hearts are broken", "9,c, q,s, 5,h,", Suit::None, false, false, "q,s,",
     PlayFault::None},
    {"a heart led once hearts are broken", "9,c, 5,h,", Suit::None, true, false, "5,h,", PlayFault::None},
    {"a heart led from a hand of hearts only", "2,h, 7,h,", Suit::None, false, false, "7,h,", PlayFault::None},
    {"off suit while holding the suit led", "9,c, k,c, 4,d,", Suit::Club, false, false, "4,d,",
     PlayFault::MustFollowSuit},
    {"a heart on the first trick while holding the suit led names the suit", "9,c, 5,h,", Suit::Club, false, true,
     "5,h,", PlayFault::MustFollowSuit},
    {"a heart from a void hand on the first trick", "4,d, 5,h,", Suit::Club, false, true, "5,h,",
     PlayFault::NoPointsOnFirstTrick},
    {"the queen of spades from a void hand on the first trick", "4,d, q,s,", Suit::Club, false, true, "q,s,",
     PlayFault::NoPointsOnFirstTrick},
    {"the queen before a heart when only penalty cards are held", "q,s, 5,h,", Suit::Club, false, true, "q,s,",
     PlayFault::NoPointsOnFirstTrick},
    {"a heart when only penalty cards are held", "q,s, 5,h,", Suit::Club, false, true, "5,h,", PlayFault::None},
    {"the queen of spades alone", "q,s,", Suit::Club, false, true, "q,s,", PlayFault::None},
    {"a penalty card from a void hand after the first trick", "4,d, q,s,", Suit::Club, false, false, "q,s,",
     PlayFault::None},
    {"a card not in the hand is not a rule of play", "9,c, k,c,", Suit::Club, false, false, "4,d,", PlayFault::None},
};

class PlayFaultCases : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlayFaultCases, NamesTheRuleBroken) {
  const FaultCase& c = GetParam();
  // The two flags are neighbouring bools, hearts broken first and first trick second, so swapping
  // them would still compile.
  PlayFault fault = playFault(cards(c.hand), c.led, c.heartBroken, c.firstTrick, card(c.played));
  // The std::string on one side makes this a comparison of text, and a failure then prints the
  // rule names instead of bare enum numbers.
  EXPECT_EQ(faultName(fault), std::string(faultName(c.expected))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, PlayFaultCases, ::testing::ValuesIn(CASES), test::CaseName());

// Over random hands and round states, a held card has a fault exactly when LegalPlays leaves it out.
TEST(PlayFaultTest, AHeldCardHasAFaultExactlyWhenItIsNotLegal) {
  // The fixed seed repeats the same hands on each run, which the counts checked at the end rely
  // on.
  SeededRandom random(11);
  // Indexed by the value of PlayFault. A further enum value needs a larger array here and a higher
  // bound in the last loop.
  int faults[5] = {};
  for (int i = 0; i < 20000; ++i) {
    // Each card stays with a chance of one in four, so a given suit is missing from about 0.75 to
    // the 13th power, or 2.4 percent, of the hands. Such voids are what bring up the first-trick
    // rule on points.
    CardSet hand(random.next() & random.next() & CardSet::fullDeck().mask());
    if (hand.empty()) continue;
    const Suit led = static_cast<Suit>(random.uniformInt(5));
    const bool broken = random.uniformInt(2) == 1;
    const bool first = random.uniformInt(2) == 1;
    const CardSet legal = LegalPlays::legal(hand, led, broken, first);
    for (Card c : hand) {
      const PlayFault fault = playFault(hand, led, broken, first, c);
      // The equality works both ways: it fails for an illegal card with no fault named and for a
      // legal card with one. It holds for held cards only, which is why the loop runs over the
      // hand and not the deck.
      ASSERT_EQ(fault == PlayFault::None, legal.contains(c))
          << test::codes(hand) << " led " << static_cast<int>(led) << " broken " << broken << " first " << first << ": "
          << CardCode::toCode(c) << " " << faultName(fault);
      ++faults[static_cast<int>(fault)];
    }
  }
  // Every rule is met along the way, so the agreement covers each of them.
  for (int f = 1; f < 5; ++f) EXPECT_GT(faults[f], 0) << faultName(static_cast<PlayFault>(f));
}

}  // namespace
}  // namespace rules
