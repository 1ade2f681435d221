#include <gtest/gtest.h>

#include <array>

#include "TestCards.h"
#include "rules/CardDeck.h"
#include "rules/DealSampler.h"
#include "rules/PassCycle.h"
#include "rules/SeatKnowledge.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;
using test::cards;

TEST(SeatKnowledgeTest, PlaysShowVoidsPointsAndWhoLeads) {
  SeatKnowledge k = SeatKnowledge::begin(0, 4, cards("2,c, 9,d, 3,h, k,s,"));
  EXPECT_EQ(k.turn(), 0);
  k.observe(0, card("2,c,"));
  k.observe(1, card("5,c,"));
  k.observe(2, card("9,s,"));  // off suit: seat 2 has no clubs
  EXPECT_EQ(k.turn(), 3);
  k.observe(3, card("a,c,"));
  EXPECT_TRUE(k.isVoid(2, Suit::Club));
  EXPECT_FALSE(k.isVoid(1, Suit::Club));
  EXPECT_FALSE(k.firstTrick);
  EXPECT_EQ(k.leader, 3);
  EXPECT_EQ(k.turn(), 3);
  EXPECT_EQ(k.hand, cards("9,d, 3,h, k,s,"));
  EXPECT_EQ(k.handCount(2), 12);

  // A heart led while hearts are unbroken comes from a hand of nothing but hearts.
  k.observe(3, card("4,h,"));
  EXPECT_TRUE(k.isVoid(3, Suit::Club) && k.isVoid(3, Suit::Diamond) && k.isVoid(3, Suit::Spade));
  EXPECT_FALSE(k.isVoid(3, Suit::Heart));
  k.observe(0, card("3,h,"));
  k.observe(1, card("q,s,"));  // seat 1 has no hearts and gives the queen away
  k.observe(2, card("10,h,"));
  EXPECT_TRUE(k.isVoid(1, Suit::Heart));
  EXPECT_EQ(k.points[2], 16);
  EXPECT_EQ(k.leader, 2);
  EXPECT_TRUE(k.heartBroken);
  EXPECT_EQ(k.unseen().count(), 52 - 8 - 2);
}

// What every sampled deal must keep: the seat's own hand, the passed cards with their receiver,
// no card in a suit its holder has shown void, hand sizes, and every card exactly once.
TEST(DealSamplerTest, DealsFitTheKnowledge) {
  SeededRandom dealRandom(5);
  for (int round = 0; round < 50; ++round) {
    auto hands = CardDeck::deal(CardDeck::shuffled(dealRandom), 4);
    std::array<CardSet, 4> given{};
    for (int s = 0; s < 4; ++s) given[s] = CardSet::single(hands[s].nth(0)) | hands[s].nth(5) | hands[s].nth(12);
    PassCycle::exchange(hands, given, 1, 4);
    const CardSet passed = given[0];
    SeatKnowledge k = SeatKnowledge::begin(0, 4, hands[0], passed, 1, given[3], 3);
    // Voids as the real hands would show them.
    for (int s = 1; s < 4; ++s)
      for (int suit = 0; suit < 4; ++suit)
        if (!hands[s].hasSuit(static_cast<Suit>(suit))) k.voids[s] |= static_cast<std::uint8_t>(1U << suit);
    SeededRandom random(static_cast<std::uint64_t>(round));
    for (int n = 0; n < 20; ++n) {
      auto dealt = DealSampler::sample(k, random);
      EXPECT_EQ(dealt[0], k.hand);
      EXPECT_EQ((dealt[1] & passed), passed);
      CardSet all;
      for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(dealt[s].count(), 13) << "seat " << s;
        EXPECT_TRUE((all & dealt[s]).empty());
        all |= dealt[s];
        for (int suit = 0; suit < 4; ++suit)
          if (k.isVoid(s, static_cast<Suit>(suit))) {
            EXPECT_FALSE(dealt[s].hasSuit(static_cast<Suit>(suit)));
          }
      }
      EXPECT_EQ(all, CardSet::fullDeck());
    }
  }
}

// Without voids or a pass the hidden cards are spread over every seat: each card of the unseen
// reaches each other seat in some deal.
TEST(DealSamplerTest, EveryHiddenCardCanBeAnywhere) {
  SeededRandom dealRandom(8);
  auto hands = CardDeck::deal(CardDeck::shuffled(dealRandom), 3);
  SeatKnowledge k = SeatKnowledge::begin(2, 3, hands[2]);
  std::array<CardSet, 4> reached{};
  SeededRandom random(1);
  for (int n = 0; n < 400; ++n) {
    auto dealt = DealSampler::sample(k, random);
    EXPECT_EQ(dealt[0].count() + dealt[1].count(), 51 - 17);
    EXPECT_FALSE(dealt[0].contains(TWO_OF_DIAMONDS) || dealt[1].contains(TWO_OF_DIAMONDS));
    for (int s = 0; s < 2; ++s) reached[s] |= dealt[s];
  }
  EXPECT_EQ(reached[0], k.unseen());
  EXPECT_EQ(reached[1], k.unseen());
}

// Knowledge that no deal fits (a void in every suit for a seat that still holds cards) still
// yields hands of the right sizes rather than none.
TEST(DealSamplerTest, ImpossibleVoidsStillDealEveryCard) {
  SeededRandom dealRandom(3);
  auto hands = CardDeck::deal(CardDeck::shuffled(dealRandom), 4);
  SeatKnowledge k = SeatKnowledge::begin(0, 4, hands[0]);
  k.voids[1] = 0xF;
  SeededRandom random(2);
  auto dealt = DealSampler::sample(k, random);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(dealt[s].count(), 13);
  EXPECT_EQ(dealt[0] | dealt[1] | dealt[2] | dealt[3], CardSet::fullDeck());
}

}  // namespace
}  // namespace rules
