/*
 * Checks which cards the computer player plays and passes. chooseCard() takes the lowest rank
 * among the cards the rules allow at that moment, with ties going to hearts, then spades, diamonds
 * and clubs. choosePass() follows hand order instead, and chooseRandomLegal() is sampled until its
 * range of choices shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestCards.h"
#include "rules/ComputerPlayer.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;
using test::cards;
using test::codes;

// A trickSuit of Suit::None means the player leads; any other value is the suit to follow. The
// hand may hold several codes, expected just one.
struct ChoiceCase {
  const char* name;
  const char* hand;
  Suit trickSuit;
  bool heartBroken;
  bool firstTrick;
  const char* expected;
};

// What is allowed is settled before rank. Void in clubs on the first trick, "2,h, q,s, 3,d," gives
// 3,d,, since the lower heart is barred; "q,s, 9,h, 4,h," has only penalty cards, so the bar lifts
// and the lowest, 4,h,, is played.
const ChoiceCase CHOICE_CASES[] = {
    {"follows a spade lead with the lowest spade", "2,s, 9,s, k,s, 3,h,", Suit::Spade, false, false, "2,s,"},
    {"leads the lowest non-heart while hearts are unbroken", "2,h, 5,d,", Suit::None, false, false, "5,d,"},
    {"unable to follow later, plays the lowest card even a heart", "2,h, 5,d, 9,s,", Suit::Club, false, false, "2,h,"},
    {"first lead is the two of clubs", "2,c, 3,h, 2,s, a,c,", Suit::None, false, true, "2,c,"},
    {"first lead through the clubs the table starts the round with", "2,c, 3,h, 2,s, a,c,", Suit::Club, false, true,
     "2,c,"},
    {"void on the first trick: no heart, no queen", "2,h, q,s, 3,d,", Suit::Club, false, true, "3,d,"},
    {"void on the first trick with only penalty cards: the lowest heart", "q,s, 9,h, 4,h,", Suit::Club, false, true,
     "4,h,"},
    {"leads a heart once hearts are broken if it is lowest", "2,h, 5,d,", Suit::None, true, false, "2,h,"},
    {"lowest rank across suits when void", "k,d, j,s, 10,c,", Suit::Heart, true, false, "10,c,"},
    {"the ace counts above the king", "a,d, k,d,", Suit::Diamond, false, false, "k,d,"},
    {"following beats a tie in another suit", "5,c, 5,d, 5,s, 5,h,", Suit::Club, true, false, "5,c,"},
    {"equal ranks, void: the heart", "5,d, 5,s, 5,h,", Suit::Club, true, false, "5,h,"},
    {"equal ranks, void, hearts unbroken lead: the spade", "5,d, 5,s, 5,h,", Suit::None, false, false, "5,s,"},
};

class ChoiceCases : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceCases, PlaysTheLowestAllowedCard) {
  const ChoiceCase& c = GetParam();
  Card chosen = ComputerPlayer::chooseCard(cards(c.hand), c.trickSuit, c.heartBroken, c.firstTrick);
  EXPECT_EQ(CardCode::toCode(chosen), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceCases, ::testing::ValuesIn(CHOICE_CASES), test::CaseName());

struct PassCase {
  const char* name;
  const char* hand;
  std::vector<const char*> pass;
};

// The queen of spades gets no special treatment: it goes in the third case because spades come
// before diamonds. In the first case both hearts go, and the one place left takes 4,s, ahead of
// a,s,.
const PassCase PASS_CASES[] = {
    {"two hearts go with the lowest spade", "9,h, 2,h, a,s, 4,s, 2,c, 3,d,", {"2,h,", "9,h,", "4,s,"}},
    {"the three lowest hearts", "a,h, k,h, 3,h, 10,h, 2,c,", {"3,h,", "10,h,", "k,h,"}},
    {"no hearts: spades, then diamonds", "q,s, 2,d, 3,d, 2,c,", {"q,s,", "2,d,", "3,d,"}},
    {"clubs come last", "a,c, 2,c, 3,c, 7,d,", {"7,d,", "2,c,", "3,c,"}},
    {"a short hand gives what it has", "2,c, 5,h,", {"5,h,", "2,c,"}},
};

TEST(ComputerPlayerTest, PassesTheFirstThreeCardsInHandOrder) {
  for (const PassCase& c : PASS_CASES) {
    CardList pass = ComputerPlayer::choosePass(cards(c.hand));
    // Stops the test on a wrong size, since the loop below indexes both lists by the pass's
    // length.
    ASSERT_EQ(pass.size(), static_cast<int>(c.pass.size())) << c.name;
    for (int i = 0; i < pass.size(); ++i) EXPECT_EQ(pass[i], card(c.pass[i])) << c.name << " card " << i;
  }
}

TEST(ComputerPlayerTest, RandomLegalPlayStaysLegalAndReachesEveryLegalCard) {
  // The fixed seed makes the 400 draws the same on every run.
  SeededRandom random(3);
  CardSet hand = cards("a,s, q,s, 4,d, 9,d, 5,h, a,h,");
  CardSet seen;
  for (int i = 0; i < 400; ++i) {
    Card c = ComputerPlayer::chooseRandomLegal(hand, Suit::Club, false, true, random);
    seen.add(c);
  }
  // The hand has no club and this is the first trick, so both hearts and the queen are barred,
  // leaving three cards. One comparison covers both claims: an illegal play would add a code, and
  // a card never chosen would be missing.
  EXPECT_EQ(codes(seen), codes(cards("a,s, 4,d, 9,d,")));
}

}  // namespace
}  // namespace rules
