/*
 * Checks the values of single cards and the two containers that hold them. A CardSet is built on a
 * 64-bit mask, so it has no duplicates and its iteration order is fixed, while a CardList keeps
 * whatever order it was given. handOrder() leads from the first to the second, and lowestRank()
 * settles ties by the same suit order.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestCards.h"
#include "rules/CardList.h"
#include "rules/CardSet.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;
using test::cards;

TEST(CardTest, PackingKeepsSuitFaceAndGameRank) {
  for (int i = 0; i < 52; ++i) {
    Card c = Card::fromIndex(i);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.index(), i);
    EXPECT_EQ(Card::of(c.suit(), c.face()), c);
    // The ace has face 14 but rank 15 and every other card ranks as its face, so no card has rank
    // 14.
    EXPECT_EQ(c.rank(), c.face() == FACE_ACE ? 15 : c.face());
  }
  // The suit numbers run clubs, diamonds, spades, hearts, which is not the order the deck is built
  // in.
  EXPECT_EQ(static_cast<int>(card("a,h,").suit()), 3);
  EXPECT_EQ(static_cast<int>(card("a,s,").suit()), 2);
  EXPECT_EQ(static_cast<int>(card("a,d,").suit()), 1);
  EXPECT_EQ(static_cast<int>(card("a,c,").suit()), 0);
  EXPECT_EQ(card("a,h,").face(), 14);
  EXPECT_EQ(card("a,h,").rank(), 15);
  EXPECT_EQ(card("j,d,").rank(), 11);
}

TEST(CardTest, PenaltyValues) {
  EXPECT_EQ(cardPoints(card("2,h,")), 1);
  EXPECT_EQ(cardPoints(card("a,h,")), 1);
  EXPECT_EQ(cardPoints(card("q,s,")), 13);
  EXPECT_EQ(cardPoints(card("k,s,")), 0);
  EXPECT_EQ(cardPoints(card("q,c,")), 0);
}

TEST(CardSetTest, AddRemoveContainsCount) {
  CardSet set;
  EXPECT_TRUE(set.empty());
  set.add(card("q,s,"));
  // Adding a card twice leaves one copy, so the count below is 2, not 3.
  set.add(card("q,s,"));
  set.add(card("2,c,"));
  EXPECT_EQ(set.count(), 2);
  EXPECT_TRUE(set.contains(QUEEN_OF_SPADES));
  EXPECT_FALSE(set.contains(card("q,c,")));
  set.remove(card("q,s,"));
  // Removing a card the set does not hold is harmless.
  set.remove(card("a,h,"));
  EXPECT_EQ(set, CardSet{TWO_OF_CLUBS});
  EXPECT_EQ(CardSet::fullDeck().count(), 52);
}

TEST(CardSetTest, SuitMasksSplitTheDeck) {
  CardSet all = CardSet::fullDeck();
  int total = 0;
  for (Suit s : {Suit::Club, Suit::Diamond, Suit::Spade, Suit::Heart}) {
    CardSet suit = all.ofSuit(s);
    EXPECT_EQ(suit.count(), 13);
    for (Card c : suit) EXPECT_EQ(c.suit(), s);
    total += suit.count();
  }
  EXPECT_EQ(total, 52);
  // Suit::None selects nothing, rather than standing for the whole set.
  EXPECT_TRUE(all.ofSuit(Suit::None).empty());
}

TEST(CardSetTest, LowestAndHighestFollowTheAceHighOrder) {
  CardSet hand = cards("a,s, 2,s, 10,s, k,h, a,h, 3,h, j,d,");
  EXPECT_EQ(*hand.lowest(Suit::Spade), card("2,s,"));
  EXPECT_EQ(*hand.highest(Suit::Spade), card("a,s,"));
  EXPECT_EQ(*hand.lowest(Suit::Heart), card("3,h,"));
  EXPECT_EQ(*hand.highest(Suit::Heart), card("a,h,"));
  EXPECT_EQ(*hand.highest(Suit::Diamond), card("j,d,"));
  EXPECT_FALSE(hand.lowest(Suit::Club).has_value());
  EXPECT_FALSE(hand.highest(Suit::Club).has_value());
}

// Rank decides first and suit only on a tie, hearts before spades, diamonds and clubs. In "5,c,
// 5,d, a,h," the ace ranks 15, so the heart loses to the fives and the diamond beats the club.
TEST(CardSetTest, LowestRankBreaksTiesInHandOrder) {
  struct Case {
    const char* hand;
    const char* lowest;
  };
  const Case cases[] = {
      {"5,c, 5,d, 5,s, 5,h, 9,h,", "5,h,"}, {"5,c, 5,d, 5,s,", "5,s,"}, {"5,c, 5,d, a,h,", "5,d,"},
      {"k,c, a,d, q,h,", "q,h,"},           {"a,c, k,c,", "k,c,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(*cards(c.hand).lowestRank(), card(c.lowest)) << c.hand;
  }
  EXPECT_FALSE(CardSet().lowestRank().has_value());
}

// Suit comes before rank here: the ace of hearts stands ahead of the two of spades.
TEST(CardSetTest, HandOrderIsHeartsSpadesDiamondsClubsLowestFirst) {
  CardSet hand = cards("2,c, a,c, 3,d, q,s, 2,s, a,h, 4,h,");
  CardList ordered = CardList::handOrder(hand);
  const char* expected[] = {"4,h,", "a,h,", "2,s,", "q,s,", "3,d,", "2,c,", "a,c,"};
  ASSERT_EQ(ordered.size(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ordered[i], card(expected[i])) << i;
}

TEST(CardSetTest, NthVisitsEveryCardOnce) {
  CardSet hand = cards("2,c, a,c, 3,d, q,s, a,h,");
  std::set<int> seen;
  for (int i = 0; i < hand.count(); ++i) {
    EXPECT_TRUE(hand.contains(hand.nth(i)));
    seen.insert(hand.nth(i).bit());
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(CardSetTest, NthMatchesIterationOrderForAnySet) {
  SeededRandom random(5);
  for (int round = 0; round < 2000; ++round) {
    // The full deck's mask clears the bits that stand for no card.
    std::uint64_t mask = random.next() & CardSet::fullDeck().mask();
    // A second random mask drops about half the cards left, so every third round tries a sparser
    // set.
    if (round % 3 == 0) mask &= random.next();
    // Round 0 is replaced by the full deck, so the largest set is certain to be tried.
    if (round == 0) mask = CardSet::fullDeck().mask();
    CardSet set(mask);
    int i = 0;
    for (Card c : set) {
      ASSERT_EQ(set.nth(i), c) << std::hex << mask << " n " << std::dec << i;
      ++i;
    }
  }
}

// takeAt() must close the gap by shifting, not by moving the last card in: after 3,c, leaves,
// index 1 holds 4,c, and not 5,c,.
TEST(CardListTest, TakeAtKeepsTheOrderOfTheRest) {
  CardList list;
  for (const char* c : {"2,c,", "3,c,", "4,c,", "5,c,"}) list.push(card(c));
  EXPECT_EQ(list.takeAt(1), card("3,c,"));
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0], card("2,c,"));
  EXPECT_EQ(list[1], card("4,c,"));
  EXPECT_EQ(list[2], card("5,c,"));
}

}  // namespace
}  // namespace rules
