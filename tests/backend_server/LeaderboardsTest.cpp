#include "BackendFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

class Leaderboards : public BackendFixture {
 protected:
  // Players p0..pN-1 (created in that order) with the given values; returns their tickets.
  std::vector<std::string> players(const std::vector<int>& values, const std::string& stat) {
    std::vector<std::string> tickets;
    for (size_t i = 0; i < values.size(); ++i) {
      json login = api->login("lb-" + std::to_string(i));
      std::string t = login["SessionTicket"];
      ids.push_back(login["PlayFabId"]);
      EXPECT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Player " + std::to_string(i)}}, t).ok());
      EXPECT_TRUE(
          api->call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", stat}, {"Value", values[i]}}}}}, t)
              .ok());
      tickets.push_back(t);
    }
    return tickets;
  }
  static std::vector<std::string> order(const Reply& r) {
    std::vector<std::string> out;
    for (const auto& row : r.data()["Leaderboard"]) out.push_back(row["DisplayName"]);
    return out;
  }
  std::vector<std::string> ids;
  const json show{{"ShowDisplayName", true}, {"ShowAvatarUrl", true}};
};

TEST_P(Leaderboards, OrderAndPositions) {
  start();
  auto t = players({5, 9, 1, 9, 7}, "HighScoreLeaderboard");
  Reply top = api->call("GetLeaderboard",
                        {{"StatisticName", "HighScoreLeaderboard"},
                         {"StartPosition", 0},
                         {"MaxResultsCount", 100},
                         {"ProfileConstraints", show}},
                        t[0]);
  ASSERT_TRUE(top.ok()) << top.body;
  // Ties keep the older account first.
  EXPECT_EQ(order(top), (std::vector<std::string>{"Player 1", "Player 3", "Player 4", "Player 0", "Player 2"}));
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(top.data()["Leaderboard"][i]["Position"], i);
  EXPECT_EQ(top.data()["Leaderboard"][0]["StatValue"], 9);
  EXPECT_EQ(top.data()["Leaderboard"][0]["Profile"]["DisplayName"], "Player 1");
  EXPECT_TRUE(top.data()["Leaderboard"][0]["Profile"].contains("AvatarUrl"));

  Reply page =
      api->call("GetLeaderboard",
                {{"StatisticName", "HighScoreLeaderboard"}, {"StartPosition", 3}, {"MaxResultsCount", 10}}, t[0]);
  EXPECT_EQ(order(page), (std::vector<std::string>{"Player 0", "Player 2"}));
  EXPECT_EQ(page.data()["Leaderboard"][0]["Position"], 3);

  struct Case {
    int who, count;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 1, {"Player 0"}},
      {0, 3, {"Player 4", "Player 0", "Player 2"}},
      {1, 3, {"Player 1", "Player 3", "Player 4"}},  // the first row cannot be centred
      {2, 3, {"Player 4", "Player 0", "Player 2"}},  // nor the last
      {4, 100, {"Player 1", "Player 3", "Player 4", "Player 0", "Player 2"}},
  };
  for (const auto& c : cases) {
    Reply around = api->call(
        "GetLeaderboardAroundPlayer",
        {{"StatisticName", "HighScoreLeaderboard"}, {"MaxResultsCount", c.count}, {"ProfileConstraints", show}},
        t[c.who]);
    ASSERT_TRUE(around.ok());
    EXPECT_EQ(order(around), c.expected) << "around player " << c.who << " count " << c.count;
  }
  // Around another player, named by id; and a changed value moves the player.
  Reply other =
      api->call("GetLeaderboardAroundPlayer",
                {{"StatisticName", "HighScoreLeaderboard"}, {"PlayFabId", ids[2]}, {"MaxResultsCount", 1}}, t[0]);
  EXPECT_EQ(other.data()["Leaderboard"][0]["Position"], 4);
  ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", 10}}}}}, t[2])
                  .ok());
  Reply moved = api->call("GetLeaderboardAroundPlayer",
                          {{"StatisticName", "HighScoreLeaderboard"}, {"MaxResultsCount", 1}}, t[2]);
  EXPECT_EQ(moved.data()["Leaderboard"][0]["Position"], 0);
  EXPECT_EQ(moved.data()["Leaderboard"][0]["StatValue"], 10);
}

TEST_P(Leaderboards, PlayerWithoutValueAndBadQueries) {
  start();
  auto t = players({3}, "HighScoreLeaderboard");
  std::string fresh = api->login("no-stat")["SessionTicket"];
  Reply none = api->call("GetLeaderboardAroundPlayer",
                         {{"StatisticName", "HighScoreLeaderboard"}, {"MaxResultsCount", 1}}, fresh);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.data()["Leaderboard"].empty());
  EXPECT_EQ(api->call("GetLeaderboard", {{"StatisticName", "Nope"}}, fresh).errorCode(), 1195);
  EXPECT_EQ(api->call("GetLeaderboard", {{"StatisticName", "HighScoreLeaderboard"}, {"MaxResultsCount", 101}}, fresh)
                .errorCode(),
            1000);
  EXPECT_EQ(api->call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Nope"}, {"Value", 1}}}}}, fresh)
                .errorCode(),
            1195);
  // A bad entry anywhere in the list writes nothing.
  Reply mixed = api->call(
      "UpdatePlayerStatistics",
      {{"Statistics",
        {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", 50}}, {{"StatisticName", "Nope"}, {"Value", 1}}}}},
      t[0]);
  EXPECT_EQ(mixed.errorCode(), 1195);
  Reply top = api->call("GetLeaderboard", {{"StatisticName", "HighScoreLeaderboard"}}, fresh);
  EXPECT_EQ(top.data()["Leaderboard"][0]["StatValue"], 3);
}

TEST_P(Leaderboards, WeeklyStatisticStartsEmptyAfterReset) {
  start();
  auto t = players({4, 6}, "WeeklyLeaderboard");
  for (const auto& tk : t)
    ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                          {{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", 2}}}}}, tk)
                    .ok());
  Reply before = api->call("GetLeaderboard", {{"StatisticName", "WeeklyLeaderboard"}}, t[0]);
  ASSERT_EQ(before.data()["Leaderboard"].size(), 2u);
  int64_t version = before.data()["Version"];

  service->advance(7LL * 24 * 3600 * 1000);
  // A week outlives every session ticket; both players sign in again.
  t = {api->login("lb-0")["SessionTicket"], api->login("lb-1")["SessionTicket"]};
  Reply after = api->call("GetLeaderboard", {{"StatisticName", "WeeklyLeaderboard"}}, t[0]);
  EXPECT_TRUE(after.data()["Leaderboard"].empty());
  EXPECT_EQ(after.data()["Version"], version + 1);
  EXPECT_EQ(api->call("GetLeaderboard", {{"StatisticName", "HighScoreLeaderboard"}}, t[0]).data()["Leaderboard"].size(),
            2u)
      << "the all-time statistic never resets";
  // Last week's standings can still be read by version.
  Reply old = api->call("GetLeaderboard", {{"StatisticName", "WeeklyLeaderboard"}, {"Version", version}}, t[0]);
  EXPECT_EQ(old.data()["Leaderboard"].size(), 2u);
  json stats = api->login("lb-0")["InfoResultPayload"]["PlayerStatistics"];
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0]["StatisticName"], "HighScoreLeaderboard");

  ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "WeeklyLeaderboard"}, {"Value", 1}}}}}, t[1])
                  .ok());
  Reply fresh = api->call("GetLeaderboard", {{"StatisticName", "WeeklyLeaderboard"}}, t[0]);
  ASSERT_EQ(fresh.data()["Leaderboard"].size(), 1u);
  EXPECT_EQ(fresh.data()["Leaderboard"][0]["StatValue"], 1);
}

TEST_P(Leaderboards, RankingSurvivesRestart) {
  start();
  auto t = players({2, 8}, "HighScoreLeaderboard");
  start();  // a new service process on the same store rebuilds its ranking from the store
  std::string tk = api->login("lb-0")["SessionTicket"];
  Reply top = api->call("GetLeaderboard", {{"StatisticName", "HighScoreLeaderboard"}}, tk);
  EXPECT_EQ(order(top), (std::vector<std::string>{"Player 1", "Player 0"}));
}

TEST_P(Leaderboards, OneCallWritesSeveralStatisticsTogether) {
  start();
  std::string tk = api->login("both")["SessionTicket"];
  ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                        {{"Statistics",
                          {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", 5}},
                           {{"StatisticName", "WeeklyLeaderboard"}, {"Value", 3}}}}},
                        tk)
                  .ok());
  start();  // what the ranking shows after a restart is what the store holds
  tk = api->login("both")["SessionTicket"];
  for (const auto& [name, value] : {std::pair{"HighScoreLeaderboard", 5}, std::pair{"WeeklyLeaderboard", 3}}) {
    Reply board = api->call("GetLeaderboard", {{"StatisticName", name}}, tk);
    ASSERT_EQ(board.data()["Leaderboard"].size(), 1u) << name;
    EXPECT_EQ(board.data()["Leaderboard"][0]["StatValue"], value) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, Leaderboards,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres, StoreKind::PostgresRedis),
                         storeName);

}  // namespace
}  // namespace backendtest
