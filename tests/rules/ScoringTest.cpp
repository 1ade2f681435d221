/*
 * Checks what is decided from points alone: how a finished round is scored, and whether the game
 * is over and who is winning. Each part has a table of worked cases, and the length of a case's
 * list gives the number of seats. closeRound gets the points of one round, while isGameOver and
 * winners get running totals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestCards.h"
#include "rules/Scoring.h"

namespace rules {
namespace {

struct CloseCase {
  const char* name;
  std::vector<int> taken;
  std::vector<int> points;
  int moonSeat;
};

// Only all 26 points in one seat count as the moon: {0, 26, 0, 0} becomes {26, 0, 26, 26}, while
// {25, 1, 0, 0} stays as it is. A moonSeat of -1 means nobody did it.
const CloseCase CLOSE_CASES[] = {
    {"ordinary round keeps every seat's points", {5, 13, 8, 0}, {5, 13, 8, 0}, -1},
    {"shooting the moon gives 0 and 26 to the rest", {0, 26, 0, 0}, {26, 0, 26, 26}, 1},
    {"the first seat can shoot too", {26, 0, 0, 0}, {0, 26, 26, 26}, 0},
    {"25 points is not the moon", {25, 1, 0, 0}, {25, 1, 0, 0}, -1},
    {"the queen alone is not the moon", {13, 13, 0, 0}, {13, 13, 0, 0}, -1},
    {"three seats, moon", {0, 0, 26}, {26, 26, 0}, 2},
    {"three seats, ordinary", {10, 16, 0}, {10, 16, 0}, -1},
};

class CloseCases : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseCases, AppliesTheMoonRule) {
  const CloseCase& c = GetParam();
  Scoring::RoundClose close = Scoring::closeRound(c.taken);
  EXPECT_EQ(close.moonSeat, c.moonSeat) << c.name;
  for (std::size_t s = 0; s < c.points.size(); ++s) EXPECT_EQ(close.points[s], c.points[s]) << c.name << " seat " << s;
}

INSTANTIATE_TEST_SUITE_P(Rounds, CloseCases, ::testing::ValuesIn(CLOSE_CASES), test::CaseName());

struct GameCase {
  const char* name;
  std::vector<int> totals;
  bool over;
  std::vector<int> winners;
};

// The lowest total wins and ties share the win. Winners are worked out even while the game goes
// on, so 99, 90, 70, 45 is not over yet names seat 3.
const GameCase GAME_CASES[] = {
    {"100 ends the game, the two 80s share the win", {100, 80, 80, 95}, true, {1, 2}},
    {"99 does not end it", {99, 90, 70, 45}, false, {3}},
    {"far past 100", {130, 20, 99, 60}, true, {1}},
    {"three seats", {40, 101, 40}, true, {0, 2}},
    {"everybody level", {100, 100, 100, 100}, true, {0, 1, 2, 3}},
    {"start of a game", {0, 0, 0, 0}, false, {0, 1, 2, 3}},
};

class GameCases : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameCases, GameOverAndWinners) {
  const GameCase& c = GetParam();
  EXPECT_EQ(Scoring::isGameOver(c.totals), c.over) << c.name;
  SeatList winners = Scoring::winners(c.totals);
  // Copied into a vector to compare with the table, where seats must be listed in ascending order.
  std::vector<int> got(winners.begin(), winners.end());
  EXPECT_EQ(got, c.winners) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Games, GameCases, ::testing::ValuesIn(GAME_CASES), test::CaseName());

TEST(ScoringTest, MatchPointIsOneHundred) { EXPECT_EQ(MATCH_POINT, 100); }

}  // namespace
}  // namespace rules
