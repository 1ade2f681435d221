/*
 * Exercises the title configuration and two in-memory helpers, the leaderboard index and the rate
 * limiter, by direct calls without a server or a store. Times are passed in as arguments, so week
 * changes and refills are tested without waiting. Each test builds its own objects and shares no
 * state with the others.
 */
#include <gtest/gtest.h>

#include "IsoTime.h"
#include "LeaderboardIndex.h"
#include "RateLimiter.h"
#include "TitleConfig.h"

namespace {

using backend::IsoTime;
using backend::StatisticConfig;

TEST(StatisticVersion, WeeksTurnOnMondayMidnightUtc) {
  StatisticConfig weekly{"W", StatisticConfig::Reset::Week, backend::Aggregation::Last};
  int64_t sunday = IsoTime::parse("2026-12-27T23:59:59Z");
  int64_t monday = IsoTime::parse("2026-12-28T00:00:00Z");
  int64_t wednesday = IsoTime::parse("2026-12-23T12:00:00Z");
  // Wednesday the 23rd and the last second of Sunday the 27th fall in one week; one second later
  // the version is one higher. Only differences are compared, so the starting point of the count
  // stays free.
  EXPECT_EQ(weekly.versionAt(sunday), weekly.versionAt(wednesday));
  EXPECT_EQ(weekly.versionAt(monday), weekly.versionAt(sunday) + 1);
  StatisticConfig never{"N", StatisticConfig::Reset::Never, backend::Aggregation::Last};
  EXPECT_EQ(never.versionAt(monday), 0);
  StatisticConfig monthly{"M", StatisticConfig::Reset::Month, backend::Aggregation::Last};
  // The count has to run on across the year's end: a bare month number would drop from 12 to 1
  // here instead of rising by one.
  EXPECT_EQ(monthly.versionAt(IsoTime::parse("2027-01-01T00:00:00Z")),
            monthly.versionAt(IsoTime::parse("2026-12-31T23:59:59Z")) + 1);
}

TEST(TitleConfigParse, RefusesFaultyFilesNamingTheFault) {
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"[1]", "JSON object"},
      {R"({"titleId":""})", "titleId"},
      {R"({"statistics":[{"name":"S","reset":"Fortnight"}]})", "Fortnight"},
      {R"({"statistics":[{"name":"S","aggregation":"Avg"}]})", "Avg"},
      {R"({"facebook":{"mode":"cloud"}})", "facebook.mode"},
      {R"({"facebook":{"mode":"graph"}})", "facebook.appId"},
      {R"({"facebook":{"testUsers":[{"id":"12","name":"n","accessToken":"short"}]}})", "accessToken"},
      {R"({"facebook":{"testUsers":[{"id":"1/../2","name":"n","accessToken":"long-enough-token-123"}]}})", "digits"},
      {R"({"news":[{"NewsId":"a","Timestamp":"yesterday","Title":"t","Body":"b"}]})", "ISO-8601"},
      {R"({"titleData":{"k":5}, "limits":{"maxTitleValueBytes":0}})", "titleData.k"},
  };
  for (const auto& c : cases) {
    try {
      backend::TitleConfig::parse(c.text);
      // ADD_FAILURE records the fault and goes on, so one wrongly accepted text does not hide the
      // remaining cases.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  auto shipped = backend::TitleConfig::load(HEARTS_BACKEND_CONFIG);
  ASSERT_NE(shipped.currency("CN"), nullptr);
  EXPECT_NE(shipped.statistic("HighScoreLeaderboard"), nullptr);
  EXPECT_EQ(shipped.statistic("WeeklyLeaderboard")->reset, StatisticConfig::Reset::Week);
}

TEST(LeaderboardIndex, MovesPlayersAndPagesInOrder) {
  backend::LeaderboardIndex index;
  for (int64_t id = 1; id <= 5; ++id) index.set(id, id * 10);  // 5 leads
  // A second set for the same id replaces its score, 10 by 100, and does not add an entry, so the
  // size stays 5.
  index.set(1, 100);                                           // and is overtaken
  index.set(3, 40);                                            // a tie with 4: the older id first
  // The order is now 1 (100), 5 (50), 3 (40), 4 (40), 2 (20), with positions counted from zero.
  EXPECT_EQ(index.size(), 5u);
  EXPECT_EQ(index.positionOf(1), 0u);
  EXPECT_EQ(index.positionOf(5), 1u);
  EXPECT_EQ(index.positionOf(3), 2u);
  EXPECT_EQ(index.positionOf(4), 3u);
  EXPECT_FALSE(index.positionOf(9).has_value());
  // Starts at position 3 and asks for 10, but only players 4 and 2 are left. A start at the end,
  // 5, gives an empty page, not an error.
  auto page = index.page(3, 10);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].playerId, 4);
  EXPECT_EQ(page[1].playerId, 2);
  EXPECT_EQ(page[1].position, 4u);
  EXPECT_TRUE(index.page(5, 10).empty());
}

TEST(RateLimiter, RefillsOverTimeAndKeepsKeysApart) {
  backend::RateLimiter limiter({2, 60});  // two at once, then one a second
  EXPECT_EQ(limiter.take("a", 0), 0);
  EXPECT_EQ(limiter.take("a", 0), 0);
  // Zero means let through. Both tokens for a are spent at time 0, so the third call is refused,
  // while b has its own two.
  EXPECT_EQ(limiter.take("a", 0), 1);
  EXPECT_EQ(limiter.take("b", 0), 0);
  // Times are in milliseconds: at 999 the next token is not yet whole, at 1000 it is. The refusals
  // in between cost nothing, or the call at 1000 would fail too.
  EXPECT_EQ(limiter.take("a", 999), 1);
  EXPECT_EQ(limiter.take("a", 1000), 0);
  // A limit of {0, 0} switches the limiter off instead of refusing everything.
  backend::RateLimiter off({0, 0});
  for (int i = 0; i < 100; ++i) EXPECT_EQ(off.take("a", 0), 0);
}

}  // namespace
