// Two real hearts-backend processes on one PostgreSQL database and one Redis: each ranks what the
// other writes, resets made through one reach the other, and a Redis that lost its data is rebuilt
// from the store.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "PostgresServer.h"
#include "RedisServer.h"
#include "TempDir.h"

namespace backendtest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kAdminKey = "shared-boards-admin-key";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SharedBoards : public ::testing::Test {
 protected:
  void SetUp() override {
    pg = PostgresServer::shared();
    if (!pg) GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresServer::skipReason();
    redis = RedisServer::shared();
    if (!redis) GTEST_SKIP() << "Redis tests skipped: " << RedisServer::skipReason();
    redis->flushAll();
    args = {"--postgres", pg->createDatabase(), "--redis", redis->address(),
            "--config",   writeConfigFile(dir), "--quiet"};
  }
  std::unique_ptr<BackendProcess> startService(const std::string& name) {
    return std::make_unique<BackendProcess>(args, dir.path(), dir.file(name + ".log"),
                                            std::vector<std::string>{"HEARTS_BACKEND_ADMIN_KEY=" + kAdminKey});
  }
  static void submit(ApiCaller& api, const std::string& ticket, const std::string& stat, int value) {
    Reply r =
        api.call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", stat}, {"Value", value}}}}}, ticket);
    ASSERT_TRUE(r.ok()) << r.body.dump();
  }
  static json board(ApiCaller& api, const std::string& ticket, const std::string& stat) {
    Reply r = api.call("GetLeaderboard", {{"StatisticName", stat}, {"MaxResultsCount", 100}}, ticket);
    EXPECT_TRUE(r.ok()) << r.body.dump();
    return r.ok() ? r.data() : json::object();
  }
  static std::vector<std::string> ids(const json& data) {
    std::vector<std::string> out;
    for (const auto& row : data.value("Leaderboard", json::array())) out.push_back(row["PlayFabId"]);
    return out;
  }
  // Calls `read` until `seen` holds, for at most 5 s; returns how many reads it took (0: never seen).
  static int pollUntil(const std::function<json()>& read, const std::function<bool(const json&)>& seen,
                       double& waitedMs) {
    auto start = Clock::now();
    for (int reads = 1; Clock::now() - start < std::chrono::seconds(5); ++reads) {
      if (seen(read())) {
        waitedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return reads;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  TempDir dir;
  PostgresServer* pg = nullptr;
  RedisServer* redis = nullptr;
  std::vector<std::string> args;
};

TEST_F(SharedBoards, EachServiceRanksWhatTheOtherWrites) {
  auto a = startService("a"), b = startService("b");
  ApiCaller viaA(a->port()), viaB(b->port());
  // Accounts and scores alternate between the services; ties still rank the older account first.
  struct Player {
    ApiCaller* through;
    int value;
    std::string ticket, id;
  } players[] = {{&viaA, 5, "", ""}, {&viaB, 9, "", ""}, {&viaA, 9, "", ""}, {&viaB, 1, "", ""}};
  for (size_t i = 0; i < std::size(players); ++i) {
    json login = players[i].through->login("shared-" + std::to_string(i));
    players[i].ticket = login["SessionTicket"];
    players[i].id = login["PlayFabId"];
    submit(*players[i].through, players[i].ticket, "HighScoreLeaderboard", players[i].value);
  }
  std::vector<std::string> expected = {players[1].id, players[2].id, players[0].id, players[3].id};
  for (ApiCaller* api : {&viaA, &viaB})
    EXPECT_EQ(ids(board(*api, players[0].ticket, "HighScoreLeaderboard")), expected);
  // A session made by one service is good at the other, and the page around a player is the same.
  Reply around = viaB.call("GetLeaderboardAroundPlayer",
                           {{"StatisticName", "HighScoreLeaderboard"}, {"MaxResultsCount", 1}}, players[0].ticket);
  ASSERT_TRUE(around.ok()) << around.body.dump();
  EXPECT_EQ(around.data()["Leaderboard"][0]["Position"], 2);

  // A new best through A, read through B until seen: the score is in the shared ranking before A answers,
  // so B's first read already has it.
  submit(viaA, players[3].ticket, "HighScoreLeaderboard", 50);
  double waitedMs = 0;
  int reads = pollUntil([&] { return board(viaB, players[1].ticket, "HighScoreLeaderboard"); },
                        [&](const json& d) { return !ids(d).empty() && ids(d)[0] == players[3].id; }, waitedMs);
  ASSERT_GT(reads, 0) << "B never ranked the score written through A";
  EXPECT_EQ(reads, 1);
  std::cout << "[ figures  ] a score written through A was in B's leaderboard after " << reads << " read(s), "
            << waitedMs << " ms\n";
  RecordProperty("score_seen_ms", std::to_string(waitedMs));

  // Redis loses everything (a restart without persistence): the next write or read rebuilds the ranking
  // from the store, and a write that comes first is not undone by the rebuild.
  redis->flushAll();
  submit(viaA, players[0].ticket, "HighScoreLeaderboard", 7);
  expected = {players[3].id, players[1].id, players[2].id, players[0].id};
  json rebuilt = board(viaB, players[0].ticket, "HighScoreLeaderboard");
  EXPECT_EQ(ids(rebuilt), expected);
  EXPECT_EQ(rebuilt["Leaderboard"][3]["StatValue"], 7);
  redis->flushAll();
  EXPECT_EQ(ids(board(viaB, players[0].ticket, "HighScoreLeaderboard")), expected);
}

TEST_F(SharedBoards, AResetMadeThroughOneServiceReachesTheOther) {
  auto a = startService("a"), b = startService("b");
  ApiCaller viaA(a->port()), viaB(b->port());
  std::string ticket = viaB.login("weekly")["SessionTicket"];
  submit(viaB, ticket, "WeeklyLeaderboard", 4);
  json before = board(viaB, ticket, "WeeklyLeaderboard");
  ASSERT_EQ(before["Leaderboard"].size(), 1u);
  int64_t version = before["Version"];

  Reply reset = viaA.raw("/Admin/IncrementPlayerStatisticVersion", json{{"StatisticName", "WeeklyLeaderboard"}}.dump(),
                         "application/json", {{"X-SecretKey", kAdminKey}});
  ASSERT_TRUE(reset.ok()) << reset.body.dump();
  ASSERT_EQ(reset.data()["StatisticVersion"]["Version"], version + 1);
  double waitedMs = 0;
  int reads = pollUntil([&] { return board(viaB, ticket, "WeeklyLeaderboard"); },
                        [&](const json& d) { return d.value("Version", int64_t(-1)) == version + 1; }, waitedMs);
  ASSERT_GT(reads, 0) << "B never saw the reset made through A";
  std::cout << "[ figures  ] a reset made through A reached B after " << waitedMs << " ms\n";
  EXPECT_TRUE(board(viaB, ticket, "WeeklyLeaderboard")["Leaderboard"].empty());
  // B writes into the new version, and A ranks it there; last week's standings are still there by version.
  submit(viaB, ticket, "WeeklyLeaderboard", 2);
  json now = board(viaA, ticket, "WeeklyLeaderboard");
  EXPECT_EQ(now["Version"], version + 1);
  ASSERT_EQ(now["Leaderboard"].size(), 1u);
  EXPECT_EQ(now["Leaderboard"][0]["StatValue"], 2);
  Reply old = viaA.call("GetLeaderboard", {{"StatisticName", "WeeklyLeaderboard"}, {"Version", version}}, ticket);
  ASSERT_TRUE(old.ok());
  EXPECT_EQ(old.data()["Leaderboard"][0]["StatValue"], 4);
}

// A best score only rises, whichever service a write goes through.
TEST_F(SharedBoards, ABestScoreWrittenThroughBothServicesKeepsTheBest) {
  args[5] = writeConfigFile(dir, {{"statistics", {{{"name", "Best"}, {"reset", "Never"}, {"aggregation", "Max"}}}}});
  auto a = startService("a"), b = startService("b");
  ApiCaller viaA(a->port()), viaB(b->port());
  std::string ticket = viaA.login("best")["SessionTicket"];
  struct Step {
    ApiCaller* through;
    int value, best;
  } steps[] = {{&viaA, 5, 5}, {&viaB, 9, 9}, {&viaA, 4, 9}, {&viaB, 12, 12}};
  for (const auto& step : steps) {
    submit(*step.through, ticket, "Best", step.value);
    for (ApiCaller* api : {&viaA, &viaB}) {
      json rows = board(*api, ticket, "Best")["Leaderboard"];
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0]["StatValue"], step.best) << "after " << step.value;
    }
  }
}

// Redis goes away under a running service: scores are still stored and acknowledged, leaderboards answer
// ServiceUnavailable, and once Redis is back (empty) the board shows every stored score.
TEST_F(SharedBoards, ScoresWrittenWhileRedisIsDownAreRankedWhenItIsBack) {
  std::string why;
  auto own = RedisServer::startOwn(0, why);
  ASSERT_TRUE(own) << why;
  int port = own->port();
  args[3] = own->address();
  auto a = startService("a");
  ApiCaller api(a->port());
  std::string ticket = api.login("through-outage")["SessionTicket"];
  submit(api, ticket, "HighScoreLeaderboard", 3);
  ASSERT_EQ(board(api, ticket, "HighScoreLeaderboard")["Leaderboard"].size(), 1u);

  own.reset();  // SIGKILL
  submit(api, ticket, "HighScoreLeaderboard", 8);
  Reply down = api.call("GetLeaderboard", {{"StatisticName", "HighScoreLeaderboard"}}, ticket);
  EXPECT_EQ(down.errorCode(), 1123) << down.body.dump();
  Reply stats = api.call("GetPlayerStatistics", json::object(), ticket);
  ASSERT_TRUE(stats.ok());
  EXPECT_EQ(stats.data()["Statistics"][0]["Value"], 8);

  own = RedisServer::startOwn(port, why);
  ASSERT_TRUE(own) << why;
  json back = board(api, ticket, "HighScoreLeaderboard");
  ASSERT_EQ(back["Leaderboard"].size(), 1u);
  EXPECT_EQ(back["Leaderboard"][0]["StatValue"], 8);

  // A restart between two calls leaves the service holding dead connections; the next call still succeeds.
  own.reset();
  own = RedisServer::startOwn(port, why);
  ASSERT_TRUE(own) << why;
  Reply first = api.call("GetLeaderboard", {{"StatisticName", "HighScoreLeaderboard"}}, ticket);
  ASSERT_TRUE(first.ok()) << first.body.dump();
  EXPECT_EQ(first.data()["Leaderboard"][0]["StatValue"], 8);
}

TEST(SharedBoardsOptions, ABadOrUnreachableRedisStopsTheServiceWithTheReason) {
  TempDir dir;
  struct Case {
    std::string redis, expected;
  } cases[] = {
      {"127.0.0.1:" + std::to_string(freePort()), "cannot reach Redis at 127.0.0.1:"},
      {"localhost", "--redis must be HOST:PORT"},
      {"127.0.0.1:99999", "--redis must be HOST:PORT"},
  };
  for (const auto& c : cases) {
    std::string log = dir.file("log-" + std::to_string(&c - cases));
    EXPECT_THROW(BackendProcess({"--data-dir", dir.file("data"), "--redis", c.redis}, dir.path(), log),
                 std::runtime_error)
        << c.redis;
    EXPECT_NE(readFile(log).find(c.expected), std::string::npos) << c.redis << ": " << readFile(log);
  }
}

}  // namespace
}  // namespace backendtest
