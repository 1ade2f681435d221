#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TestCards.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::cards;
using test::codes;

// Seeded games, autoplay logs and tests replay from this sequence: these values were drawn before
// nextBelow was split out of uniformInt and must not move. A bound of 1 draws nothing.
TEST(SeededRandomTest, UniformIntKeepsItsSequenceForASeed) {
  SeededRandom random(42);
  const int bounds[] = {1, 13, 1, 2, 52, 1, 1, 3, 17, 7, 1, 4};
  const std::vector<int> expected = {0, 9, 0, 0, 14, 0, 0, 1, 0, 6, 0, 0, 0, 10, 0, 0, 32, 0, 0, 0, 8, 3, 0, 2};
  std::vector<int> drawn;
  for (int pass = 0; pass < 2; ++pass) {
    for (int n : bounds) drawn.push_back(random.uniformInt(n));
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(random.next(), 12270025419241524956ULL);
}

class NextBelowBounds : public ::testing::TestWithParam<int> {};

TEST_P(NextBelowBounds, ReachesEveryValueAndNoOther) {
  const int n = GetParam();
  SeededRandom random(static_cast<std::uint64_t>(n) * 31 + 1);
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    int v = random.nextBelow(n);
    ASSERT_GE(v, 0) << n;
    ASSERT_LT(v, n) << n;
    seen.insert(v);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), n);
}

INSTANTIATE_TEST_SUITE_P(SeededRandom, NextBelowBounds, ::testing::Values(1, 2, 3, 13, 17, 52));

TEST(SeededRandomTest, NextBelowDrawsEvenForOneAndOtherwiseFollowsUniformInt) {
  SeededRandom fresh(9), once(9);
  fresh.next();
  EXPECT_EQ(once.nextBelow(1), 0);
  EXPECT_EQ(once.next(), fresh.next()) << "a bound of 1 still takes its draw";

  SeededRandom a(9), b(9);
  for (int n = 2; n < 60; ++n) EXPECT_EQ(a.nextBelow(n), b.uniformInt(n)) << n;
}

// The pick random playouts make: the n-th legal card for a draw below the count.
TEST(SeededRandomTest, NextBelowPicksEveryLegalCardAndOnlyThose) {
  SeededRandom random(4);
  const char* legalSets[] = {"a,s, 4,d, 9,d,", "q,s,", "2,c, k,d, q,s, 5,h, a,h,",
                             "2,c, 3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 9,c, 10,c, j,c, q,c, k,c, a,c,"};
  for (const char* legalCodes : legalSets) {
    CardSet legal = cards(legalCodes);
    CardSet seen;
    for (int i = 0; i < 1000; ++i) seen.add(legal.nth(random.nextBelow(legal.count())));
    EXPECT_EQ(codes(seen), codes(legal));
  }
}

}  // namespace
}  // namespace rules
