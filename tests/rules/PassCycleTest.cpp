#include <gtest/gtest.h>

#include <vector>

#include "TestCards.h"
#include "rules/PassCycle.h"

namespace rules {
namespace {

using test::cards;
using test::codes;

TEST(PassCycleTest, FourSeatsGoLeftRightAcrossHold) {
  int index = 0;
  std::vector<int> got;
  for (int round = 1; round <= 9; ++round) {
    got.push_back(PassCycle::getPassDirection(index, 4));
    ++index;  // the controller advances the index after every round
  }
  EXPECT_EQ(got, (std::vector<int>{1, 3, 2, 0, 1, 3, 2, 0, 1}));
}

TEST(PassCycleTest, ThreeSeatsGoLeftRightHold) {
  int index = 0;
  std::vector<int> got;
  for (int round = 1; round <= 7; ++round) {
    got.push_back(PassCycle::getPassDirection(index, 3));
    ++index;
  }
  EXPECT_EQ(got, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
  for (int round = 1; round <= 7; ++round) EXPECT_EQ(PassCycle::directionOfRound(round, 3), got[round - 1]);
}

TEST(PassCycleTest, IndexAtTheEndOfTheCycleIsResetInPlace) {
  int index = 4;
  EXPECT_EQ(PassCycle::getPassDirection(index, 4), 1);
  EXPECT_EQ(index, 0);
  index = 3;
  EXPECT_EQ(PassCycle::getPassDirection(index, 3), 1);
  EXPECT_EQ(index, 0);
}

// A counter restored from elsewhere may be beyond the cycle; it must not read outside it.
TEST(PassCycleTest, IndexFarOutOfRangeWrapsInsteadOfOverrunning) {
  int index = 6;
  EXPECT_EQ(PassCycle::getPassDirection(index, 4), 2);
  EXPECT_EQ(index, 2);
  index = -1;
  EXPECT_EQ(PassCycle::getPassDirection(index, 3), 0);
  EXPECT_EQ(index, 2);
}

TEST(PassCycleTest, OtherSeatCountsHaveNoDirection) {
  int index = 0;
  EXPECT_EQ(PassCycle::getPassDirection(index, 2), -1);
  EXPECT_EQ(PassCycle::getPassDirection(index, 5), -1);
}

struct ReceiverCase {
  int seats;
  int direction;
  std::vector<int> receiverOf;  // receiverOf[giver]
};

const ReceiverCase RECEIVER_CASES[] = {
    {4, 1, {1, 2, 3, 0}},                         // left: the next seat in play order
    {4, 3, {3, 0, 1, 2}},                         // right: the previous seat
    {4, 2, {2, 3, 0, 1}},                         // across
    {4, 0, {-1, -1, -1, -1}},                     // hold
    {3, 1, {1, 2, 0}},        {3, 2, {2, 0, 1}},  // with three seats "the seat after the next" is the previous one
    {3, 0, {-1, -1, -1}},     {4, 7, {-1, -1, -1, -1}},
};

TEST(PassCycleTest, WhoReceivesFromWhom) {
  for (const ReceiverCase& c : RECEIVER_CASES) {
    for (int giver = 0; giver < c.seats; ++giver) {
      int receiver = PassCycle::getPassPlayer(giver, c.direction, c.seats);
      EXPECT_EQ(receiver, c.receiverOf[giver]) << c.seats << " seats, d " << c.direction << ", giver " << giver;
      if (receiver >= 0) {
        EXPECT_EQ(PassCycle::passGiver(receiver, c.direction, c.seats), giver);
      }
    }
  }
}

// For the local seat the receiver is the seat whose index is the direction value.
TEST(PassCycleTest, LocalSeatPassesToSeatD) {
  for (int d : {1, 2, 3}) EXPECT_EQ(PassCycle::getPassPlayer(0, d, 4), d);
  for (int d : {1, 2}) EXPECT_EQ(PassCycle::getPassPlayer(0, d, 3), d);
}

TEST(PassCycleTest, ExchangeMovesAllPassesAtOnce) {
  std::array<CardSet, 4> hands = {cards("2,c, 3,c, 4,c, 5,c,"), cards("2,d, 3,d, 4,d, 5,d,"),
                                  cards("2,s, 3,s, 4,s, 5,s,"), CardSet()};
  std::array<CardSet, 4> given = {cards("2,c, 3,c, 4,c,"), cards("2,d, 3,d, 4,d,"), cards("2,s, 3,s, 4,s,"), CardSet()};
  PassCycle::exchange(hands, given, 2, 3);  // three seats, to the previous seat
  EXPECT_EQ(codes(hands[0]), codes(cards("5,c, 2,d, 3,d, 4,d,")));
  EXPECT_EQ(codes(hands[1]), codes(cards("5,d, 2,s, 3,s, 4,s,")));
  EXPECT_EQ(codes(hands[2]), codes(cards("2,c, 3,c, 4,c, 5,s,")));

  std::array<CardSet, 4> before = hands;
  PassCycle::exchange(hands, given, 0, 3);
  EXPECT_EQ(hands, before);
}

}  // namespace
}  // namespace rules
