/*
 * Follows a deck from its fixed order through the shuffle to the dealt hands. The shuffle draws
 * its numbers from the RandomSource it is given, so a constant or seeded source makes the outcome
 * exact enough to compare card by card. The dealing tests start from the ordered deck, where each
 * card's seat can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestCards.h"
#include "rules/CardDeck.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;

TEST(CardDeckTest, OrderedDeckIsBuiltClubsSpadesHeartsDiamonds) {
  CardList deck = CardDeck::ordered();
  ASSERT_EQ(deck.size(), 52);
  EXPECT_EQ(deck.toSet(), CardSet::fullDeck());
  // Each suit fills 13 places, so the suits start at 0, 13, 26 and 39, and index 51 is the ace of
  // diamonds.
  EXPECT_EQ(deck[0], card("2,c,"));
  EXPECT_EQ(deck[13], card("2,s,"));
  EXPECT_EQ(deck[26], card("2,h,"));
  EXPECT_EQ(deck[51], card("a,d,"));
}

// A source that always answers 0 takes the first remaining card each time: the order is kept.
class FirstRandom final : public RandomSource {
 public:
  int uniformInt(int) override { return 0; }
};
// The last remaining card each time: the order is reversed.
class LastRandom final : public RandomSource {
 public:
  int uniformInt(int n) override { return n - 1; }
};

TEST(CardDeckTest, ShuffleDrawsFromTheRemainingCardsInOrder) {
  FirstRandom first;
  CardList kept = CardDeck::shuffled(first);
  CardList ordered = CardDeck::ordered();
  for (int i = 0; i < 52; ++i) EXPECT_EQ(kept[i], ordered[i]);
  LastRandom last;
  CardList reversed = CardDeck::shuffled(last);
  for (int i = 0; i < 52; ++i) EXPECT_EQ(reversed[i], ordered[51 - i]);
}

// The deck's shuffle written out plainly: draw an index among the cards left, move that card over.
TEST(CardDeckTest, ShuffleMatchesDrawingFromAListOfTheCardsLeft) {
  for (std::uint64_t seed : {1u, 2u, 77u, 12345u}) {
    // Equal seeds give equal draws only while both sides ask for the same bounds in the same
    // order: 52, then 51, down to 1.
    SeededRandom forCore(seed), forList(seed);
    CardList core = CardDeck::shuffled(forCore);
    CardList ordered = CardDeck::ordered();
    std::vector<Card> left(ordered.begin(), ordered.end());
    for (int i = 0; i < 52; ++i) {
      int pick = forList.uniformInt(static_cast<int>(left.size()));
      EXPECT_EQ(core[i], left[pick]) << "seed " << seed << " card " << i;
      // Erasing keeps the remaining cards in order; filling the gap with the last card could give
      // other cards for the same draws.
      left.erase(left.begin() + pick);
    }
  }
}

TEST(CardDeckTest, SeededShuffleIsAPermutationAndRepeatable) {
  SeededRandom a(42), b(42), c(43);
  CardList da = CardDeck::shuffled(a);
  CardList db = CardDeck::shuffled(b);
  CardList dc = CardDeck::shuffled(c);
  EXPECT_EQ(da.size(), 52);
  EXPECT_EQ(da.toSet(), CardSet::fullDeck());
  bool same = true, differs = false;
  for (int i = 0; i < 52; ++i) {
    same = same && da[i] == db[i];
    differs = differs || da[i] != dc[i];
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(differs);
}

TEST(CardDeckTest, DealsThirteenToFourSeatsOneAtATime) {
  CardList deck = CardDeck::ordered();
  auto hands = CardDeck::deal(deck, 4);
  CardSet all;
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(hands[s].count(), 13);
    all |= hands[s];
  }
  EXPECT_EQ(all, CardSet::fullDeck());
  // With four seats, card i goes to seat i % 4: index 0 (2,c,) and index 4 (6,c,) both reach seat
  // 0, and index 1 (3,c,) seat 1.
  EXPECT_TRUE(hands[0].contains(card("2,c,")));
  EXPECT_TRUE(hands[1].contains(card("3,c,")));
  EXPECT_TRUE(hands[0].contains(card("6,c,")));
  // The third argument is the seat that gets the first card.
  auto fromTwo = CardDeck::deal(deck, 4, 2);
  EXPECT_TRUE(fromTwo[2].contains(card("2,c,")));
}

TEST(CardDeckTest, ThreeSeatsPlayWithoutTheTwoOfDiamonds) {
  CardList deck = CardDeck::ordered();
  // 52 cards do not split evenly among three seats; 51 give 17 each.
  CardDeck::removeTwoOfDiamonds(deck);
  EXPECT_EQ(deck.size(), 51);
  EXPECT_FALSE(deck.toSet().contains(TWO_OF_DIAMONDS));
  auto hands = CardDeck::deal(deck, 3);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(hands[s].count(), 17);
  // The result keeps a place for the fourth seat, left empty.
  EXPECT_TRUE(hands[3].empty());
  // Removing the card again must change nothing.
  CardDeck::removeTwoOfDiamonds(deck);
  EXPECT_EQ(deck.size(), 51);
}

}  // namespace
}  // namespace rules
