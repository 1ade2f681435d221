// hearts-backend figures, for SQLite at its default durability (argument 0), PostgreSQL (argument 1), SQLite at
// --sync normal (argument 2) and at full with --group-commit off (argument 3; the writing benchmarks only):
//  - guest logins per second against the real binary pinned to one core, clients on another,
//    PostgreSQL on the remaining ones;
//  - user-data writes per second, the same way;
//  - GetLeaderboard top-100, GetLeaderboardAroundPlayer and UpdatePlayerStatistics latency (p50 and p99)
//    with 1,000,000 players, through the service library's call path without HTTP; argument 2 is
//    PostgreSQL with the leaderboards shared in Redis.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "ApiCaller.h"
#include "backend/BackendClient.h"
#include "engine/WebRequests.h"
#include "BackendProcess.h"
#include "ClientApi.h"
#include "IsoTime.h"
#include "PostgresServer.h"
#include "RedisClient.h"
#include "RedisServer.h"
#include "SqlStore.h"
#include "TempDir.h"
#include "TitleConfig.h"

using namespace backendtest;
using nlohmann::json;

namespace {

void pinTo(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// PostgreSQL and Redis run on the cores that neither the service (0) nor the clients (1) use, as they
// would on machines of their own: started from the clients' core, their work would be counted against them.
template <class Start>
auto onServerCores(Start start) {
  cpu_set_t before, others;
  sched_getaffinity(0, sizeof before, &before);
  CPU_ZERO(&others);
  for (int core = 2; core < CPU_SETSIZE && core < static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); ++core)
    CPU_SET(core, &others);
  if (CPU_COUNT(&others) > 0) sched_setaffinity(0, sizeof others, &others);
  auto server = start();
  sched_setaffinity(0, sizeof before, &before);
  return server;
}
PostgresServer* database() { return onServerCores(PostgresServer::shared); }

// CPU seconds the process has used (all threads, user and system), from /proc/PID/stat.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.rfind(')');
  if (at == std::string::npos) return 0;
  std::istringstream fields(text.substr(at + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The machine is shared: the wall-clock rate moves with whatever else runs on the service's core, so
// the service's own CPU time per call is reported beside it (calls per CPU second = the rate on a
// core of its own).
struct ServiceCpu {
  pid_t pid;
  double start;
  explicit ServiceCpu(pid_t p) : pid(p), start(cpuSeconds(p)) {}
  void report(benchmark::State& state) const {
    double used = cpuSeconds(pid) - start;
    double calls = static_cast<double>(state.iterations()) * state.threads();
    if (used > 0) state.counters["per_service_cpu_s"] = calls / used;
  }
};

std::string benchConfig(const TempDir& dir) {
  auto config = json::parse(R"({"titleId":"HEARTS","virtualCurrencies":[{"code":"CN","initialDeposit":1000}],
    "statistics":[{"name":"HighScoreLeaderboard"}],
    "limits":{"loginsPerAddress":{"burst":0},"loginsPerIdentity":{"burst":0},"callsPerPlayer":{"burst":0}}})");
  std::string path = dir.file("bench.json");
  FILE* f = fopen(path.c_str(), "w");
  fputs(config.dump().c_str(), f);
  fclose(f);
  return path;
}

// The stores the writing benchmarks compare: SQLite at the service's default durability (every
// acknowledged write survives a power loss), PostgreSQL, and SQLite at --sync normal (survives a
// crash of the process only).
// kSqliteFullAlone is `full` with --group-commit off: every write commits and syncs on its own.
enum StoreArg { kSqliteFull = 0, kPostgres = 1, kSqliteNormal = 2, kSqliteFullAlone = 3 };

// One service process per store kind for the whole run, on core 0; the clients run on core 1.
struct Service {
  TempDir dir;
  std::unique_ptr<BackendProcess> process;
  explicit Service(int store) {
    // HEARTS_BENCH_SERVICE_THREADS tries the service with another number of request threads.
    const char* threads = std::getenv("HEARTS_BENCH_SERVICE_THREADS");
    std::vector<std::string> args = {"--config", benchConfig(dir), "--quiet", "--threads", threads ? threads : "8"};
    if (store == kPostgres) {
      PostgresServer* pg = database();
      if (!pg) return;
      args.insert(args.end(), {"--postgres", pg->createDatabase()});
    } else {
      args.insert(args.end(), {"--data-dir", dir.file("data"), "--sync", store == kSqliteNormal ? "normal" : "full"});
      if (store == kSqliteFullAlone) args.insert(args.end(), {"--group-commit", "off"});
    }
    pinTo(0);
    process = std::make_unique<BackendProcess>(args, dir.path(), dir.file("log"));
    pinTo(1);
  }
};

std::mutex setupMutex;

Service* service(int store) {
  std::lock_guard lock(setupMutex);
  static std::map<int, std::unique_ptr<Service>> services;
  auto& s = services[store];
  if (!s) s = std::make_unique<Service>(store);
  return s->process ? s.get() : nullptr;
}

std::atomic<int> nextDevice{0};

void BM_GuestLogins(benchmark::State& state) {
  pinTo(1);
  Service* s = service(static_cast<int>(state.range(0)));
  if (!s) return state.SkipWithError("PostgreSQL is not available");
  ApiCaller api(s->process->port());
  std::optional<ServiceCpu> cpu;
  if (state.thread_index() == 0) cpu.emplace(s->process->pid());
  for (auto _ : state) {
    // Half new accounts, half returning ones, as a day of players would be.
    int n = nextDevice++;
    std::string device = "bench-" + std::to_string(n % 2 ? n : n / 2);
    Reply r = api.call("LoginWithCustomID", {{"TitleId", "HEARTS"},
                                             {"CustomId", device},
                                             {"CreateAccount", true},
                                             {"InfoRequestParameters", ApiCaller::payloadRequest()}});
    if (!r.ok()) state.SkipWithError("login failed");
  }
  state.SetItemsProcessed(state.iterations());
  if (cpu) cpu->report(state);
}
BENCHMARK(BM_GuestLogins)
    ->Arg(kSqliteFull)
    ->Arg(kSqliteFullAlone)
    ->Arg(kPostgres)
    ->Arg(kSqliteNormal)
    ->Threads(8)
    ->UseRealTime()
    ->MinTime(3);
// Commits are shared by the writes that wait at once, so at full the rate grows with the clients
// (and the service's --threads, HEARTS_BENCH_SERVICE_THREADS, which bound the writes in flight).
// PostgreSQL at its default synchronous_commit, where the server groups the flushes of concurrent
// commits itself: whether batching in the service would still pay shows at 32 clients.
BENCHMARK(BM_GuestLogins)
    ->Arg(kSqliteFull)
    ->Arg(kSqliteFullAlone)
    ->Arg(kPostgres)
    ->Threads(32)
    ->UseRealTime()
    ->MinTime(3);

// The yardstick for the logins above: a bare cpp-httplib server on the same core with the same eight
// threads, answering every login with a fixed copy of a real login's answer (no store, no parsing).
struct BareServer {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  explicit BareServer(std::string answer) {
    http.new_task_queue = [] { return new httplib::ThreadPool(8); };
    http.set_tcp_nodelay(true);
    http.Post("/Client/LoginWithCustomID",
              [answer = std::move(answer)](const httplib::Request&, httplib::Response& res) {
                res.set_content(answer, "application/json");
              });
    port = http.bind_to_any_port("127.0.0.1");
    pinTo(0);  // the listening thread and its pool inherit the core
    thread = std::thread([this] { http.listen_after_bind(); });
    pinTo(1);
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BareServer() {
    http.stop();
    thread.join();
  }
};

void BM_BareServerLogins(benchmark::State& state) {
  pinTo(1);
  static std::unique_ptr<BareServer> bare;
  static std::mutex bareMutex;
  {
    std::lock_guard lock(bareMutex);
    if (!bare) {
      Service* s = service(kSqliteNormal);
      ApiCaller api(s->process->port());
      Reply r = api.call("LoginWithCustomID", {{"TitleId", "HEARTS"},
                                               {"CustomId", "bare-sample"},
                                               {"CreateAccount", true},
                                               {"InfoRequestParameters", ApiCaller::payloadRequest()}});
      bare = std::make_unique<BareServer>(r.body.dump());
    }
  }
  ApiCaller api(bare->port);
  for (auto _ : state) {
    int n = nextDevice++;
    Reply r = api.call("LoginWithCustomID", {{"TitleId", "HEARTS"},
                                             {"CustomId", "bench-" + std::to_string(n)},
                                             {"CreateAccount", true},
                                             {"InfoRequestParameters", ApiCaller::payloadRequest()}});
    if (!r.ok()) state.SkipWithError("login failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareServerLogins)->Threads(8)->UseRealTime()->MinTime(3);

// The game's whole guest sign-in (the login, then its name, avatar and XP writes, each sent when the
// one before answers, as the game does), for 200 devices at once through the game's own client and
// web requests. Items are sign-ins: items_per_second is sign-ins a second while 200 clients sign in.
void BM_GameSignInsAtOnce(benchmark::State& state) {
  pinTo(1);
  Service* s = service(static_cast<int>(state.range(0)));
  if (!s) return state.SkipWithError("PostgreSQL is not available");
  constexpr int kClients = 200;
  hearts::BackendConfig config;
  config.baseUrl = "http://127.0.0.1:" + std::to_string(s->process->port());
  std::optional<ServiceCpu> cpu;
  cpu.emplace(s->process->pid());
  int failures = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<hearts::BackendClient>> clients;
    int done = 0;
    for (int c = 0; c < kClients; ++c) {
      clients.push_back(std::make_unique<hearts::BackendClient>(config));
      hearts::BackendClient* client = clients.back().get();
      auto step = [&failures](const hearts::BackendResult& r) { failures += !r.ok; };
      client->loginWithCustomId(
          "signin-" + std::to_string(nextDevice++), true, hearts::BackendClient::loginPayloadRequest(),
          [client, step, &done](const hearts::BackendResult& r) {
            step(r);
            if (!r.ok) return void(++done);
            client->updateUserTitleDisplayName("Player", [client, step, &done](const hearts::BackendResult& r) {
              step(r);
              client->updateAvatarUrl("0", [client, step, &done](const hearts::BackendResult& r) {
                step(r);
                client->updateUserData({{"playerXP", "0"}}, false, [step, &done](const hearts::BackendResult& r) {
                  step(r);
                  ++done;
                });
              });
            });
          });
    }
    auto& web = engine::WebRequests::instance();
    while (done < kClients) web.poll();
  }
  if (failures > 0) state.counters["failed_calls"] = failures;
  state.SetItemsProcessed(state.iterations() * kClients);
  cpu->report(state);
}
BENCHMARK(BM_GameSignInsAtOnce)
    ->Arg(kSqliteFull)
    ->Arg(kSqliteNormal)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_UserDataWrites(benchmark::State& state) {
  pinTo(1);
  Service* s = service(static_cast<int>(state.range(0)));
  if (!s) return state.SkipWithError("PostgreSQL is not available");
  ApiCaller api(s->process->port());
  std::string ticket = api.login("writer-" + std::to_string(nextDevice++))["SessionTicket"];
  int i = 0;
  std::optional<ServiceCpu> cpu;
  if (state.thread_index() == 0) cpu.emplace(s->process->pid());
  for (auto _ : state) {
    Reply r = api.call("UpdateUserData", {{"Data", {{"playerXP", std::to_string(++i)}}}}, ticket);
    if (!r.ok()) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations());
  if (cpu) cpu->report(state);
}
BENCHMARK(BM_UserDataWrites)
    ->Arg(kSqliteFull)
    ->Arg(kSqliteFullAlone)
    ->Arg(kPostgres)
    ->Arg(kSqliteNormal)
    ->Threads(8)
    ->UseRealTime()
    ->MinTime(3);

// A million ranked players in a store of each kind, loaded once. Argument 2 is PostgreSQL's store with
// the leaderboards in Redis, as several services would share them.
constexpr int kPostgresRedis = 2;
struct Million {
  TempDir dir;
  backend::TitleConfig config;
  std::unique_ptr<backend::Store> store;
  std::unique_ptr<backend::RedisClient> redis;
  std::unique_ptr<backend::ClientApi> api;
  std::vector<std::string> tickets;
  explicit Million(int kind) {
    bool postgres = kind != kSqliteFull;
    config = backend::TitleConfig::parse(R"({"titleId":"HEARTS","statistics":[{"name":"HighScoreLeaderboard"}],
      "limits":{"loginsPerAddress":{"burst":0},"loginsPerIdentity":{"burst":0},"callsPerPlayer":{"burst":0}}})");
    if (postgres) {
      PostgresServer* pg = database();
      if (!pg) return;
      store = backend::SqlStore::openPostgres(pg->createDatabase(), 4);
    } else {
      store = backend::SqlStore::openSqlite(dir.file("data"), "NORMAL", 4);
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> wins(0, 5000);
    int64_t now = backend::IsoTime::nowMs();
    for (int batch = 0; batch < 100; ++batch) {
      std::vector<backend::ImportedPlayer> players(10000);
      for (int i = 0; i < 10000; ++i) {
        int n = batch * 10000 + i;
        players[i].customId = "m" + std::to_string(n);
        players[i].displayName = "Player " + std::to_string(n);
        players[i].statistics = {{"HighScoreLeaderboard", 0, wins(random)}};
      }
      store->importPlayers(players, now);
    }
    if (kind == kPostgresRedis) {
      RedisServer* server = onServerCores(RedisServer::shared);
      if (!server) return;
      redis = std::make_unique<backend::RedisClient>("127.0.0.1", server->port(), 8, std::chrono::seconds(5));
    }
    api = std::make_unique<backend::ClientApi>(config, *store, backend::IsoTime::nowMs, redis.get());
    for (int i = 0; i < 200; ++i) {
      auto a = api->call("LoginWithCustomID",
                         json{{"TitleId", "HEARTS"}, {"CustomId", "m" + std::to_string(i * 4999)}}.dump(), "", "b");
      tickets.push_back(json::parse(a.serialized())["data"]["SessionTicket"]);
    }
    // The first query builds the in-memory ranking from the store.
    auto t0 = std::chrono::steady_clock::now();
    api->call("GetLeaderboard", R"({"StatisticName":"HighScoreLeaderboard"})", tickets[0], "b");
    rankingLoadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  double rankingLoadSeconds = 0;
};

Million* million(int kind) {
  std::lock_guard lock(setupMutex);
  static std::map<int, std::unique_ptr<Million>> sets;
  auto& m = sets[kind];
  if (!m) m = std::make_unique<Million>(kind);
  return m->api ? m.get() : nullptr;
}

// `body` may be a function of the call's number, for calls that must differ (scores).
void latency(benchmark::State& state, const std::string& call, const std::function<std::string(size_t)>& body) {
  Million* m = million(static_cast<int>(state.range(0)));
  if (!m) return state.SkipWithError("PostgreSQL or Redis is not available");
  std::vector<double> samples;
  size_t i = 0;
  for (auto _ : state) {
    std::string text = body(i);
    auto t0 = std::chrono::steady_clock::now();
    auto a = m->api->call(call, text, m->tickets[i++ % m->tickets.size()], "b");
    samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (a.status != 200) state.SkipWithError("query failed");
  }
  std::sort(samples.begin(), samples.end());
  state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
  state.counters["p50_ms"] = samples[samples.size() / 2];
  state.counters["ranking_load_s"] = m->rankingLoadSeconds;
}

void BM_LeaderboardTop100(benchmark::State& state) {
  latency(state, "GetLeaderboard", [](size_t) {
    return R"({"StatisticName":"HighScoreLeaderboard","StartPosition":0,"MaxResultsCount":100,
              "ProfileConstraints":{"ShowDisplayName":true,"ShowAvatarUrl":true}})";
  });
}
BENCHMARK(BM_LeaderboardTop100)->Arg(0)->Arg(1)->Arg(kPostgresRedis)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LeaderboardAroundPlayer(benchmark::State& state) {
  latency(state, "GetLeaderboardAroundPlayer", [](size_t) {
    return R"({"StatisticName":"HighScoreLeaderboard","MaxResultsCount":10,
              "ProfileConstraints":{"ShowDisplayName":true,"ShowAvatarUrl":true}})";
  });
}
BENCHMARK(BM_LeaderboardAroundPlayer)->Arg(0)->Arg(1)->Arg(kPostgresRedis)->Unit(benchmark::kMillisecond)->MinTime(2);

// One score written and ranked: the store's transaction, then the ranking (in memory, or Redis).
void BM_LeaderboardScoreWrite(benchmark::State& state) {
  latency(state, "UpdatePlayerStatistics", [](size_t i) {
    return json{{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", int(i * 7919 % 5001)}}}}}.dump();
  });
}
BENCHMARK(BM_LeaderboardScoreWrite)->Arg(0)->Arg(1)->Arg(kPostgresRedis)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
