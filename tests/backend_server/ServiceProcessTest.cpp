// The real hearts-backend binary: killed while writing, restarted; its log; HTTPS; Graph validation.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "PostgresServer.h"
#include "TempDir.h"

namespace backendtest {
namespace {

using nlohmann::json;

std::string readFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error. Checks that some text is
  // absent would then pass, so a caller needs another check that the file had content.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Test limits that do not get in the way of many quick calls from one address.
std::string writeConfig(const TempDir& dir, const std::string& facebook = "") {
  std::string path = writeConfigFile(dir);
  if (facebook.empty()) return path;
  json config = json::parse(readFile(path));
  config["facebook"] = json::parse(facebook);
  // The unnamed stream is closed at the end of this statement, so the file is complete before its
  // path is handed to a new process.
  std::ofstream(path) << config.dump(2);
  return path;
}

// The parameter picks the store: true for PostgreSQL, false for SQLite.
class Crash : public ::testing::TestWithParam<bool> {};

// Writers run against the service until it is killed with SIGKILL; every write the service
// acknowledged must be there after a restart. SQLite runs at its default durability, where concurrent
// writes share their commits: user data, coins, statistics and new accounts all go through them.
TEST_P(Crash, NothingAcknowledgedIsLost) {
  bool postgres = GetParam();
  TempDir dir;
  std::vector<std::string> store = {"--data-dir", dir.file("data")};
  if (postgres) {
    PostgresServer* pg = PostgresServer::shared();
    if (!pg) GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresServer::skipReason();
    store = {"--postgres", pg->createDatabase()};
  }
  std::vector<std::string> args = store;
  args.insert(args.end(), {"--config", writeConfig(dir), "--quiet"});
  // Commits held back a little: the kill most likely lands between a write's last statement and its
  // commit, where a write answered before its commit would be lost.
  std::vector<std::string> slowCommits = args;
  // Only the process that gets killed runs with the delay. The restart uses plain args, with the
  // same store and configuration.
  slowCommits.insert(slowCommits.end(), {"--test-commit-delay", "10"});
  auto service = std::make_unique<BackendProcess>(slowCommits, dir.path(), dir.file("log"));

  constexpr int writers = 8;
  std::vector<std::string> tickets;
  {
    // All tickets are fetched before the first thread starts, so the writers only read the vector
    // and need no lock for it.
    ApiCaller api(service->port());
    for (int w = 0; w < writers; ++w) tickets.push_back(api.login("crash-" + std::to_string(w))["SessionTicket"]);
  }
  // Guards the maps and the account list below. stop and acknowledged are atomic because the loops
  // test them without the lock.
  std::mutex mutex;
  std::map<int, std::vector<int>> acknowledgedKeys;  // writer -> key numbers
  std::map<int, int> acknowledgedCoins, sentCoins, acknowledgedScore;
  std::vector<std::string> acknowledgedAccounts;
  std::atomic<bool> stop{false};
  // Counts acknowledged UpdateUserData calls only, not coins, scores or accounts.
  std::atomic<int> acknowledged{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&, w] {
      ApiCaller api(service->port());
      for (int i = 0; !stop; ++i) {
        try {
          {
            std::lock_guard lock(mutex);
            // Counted before the call, since a coin can be stored without its answer arriving.
            // sentCoins is thus the upper bound for the balance, and acknowledgedCoins, counted
            // after the answer, the lower one.
            sentCoins[w] += 1;
          }
          Reply coin = api.call("AddUserVirtualCurrency", {{"VirtualCurrency", "CN"}, {"Amount", 1}}, tickets[w]);
          if (coin.ok()) {
            std::lock_guard lock(mutex);
            acknowledgedCoins[w] += 1;
          }
          // Ninety keys are reused in turn, with the round number as value: round 95 writes "95"
          // to k5 over the "5" of round 5. Values of a key only grow, which lets the check after
          // the restart compare with "at least".
          Reply data =
              api.call("UpdateUserData", {{"Data", {{"k" + std::to_string(i % 90), std::to_string(i)}}}}, tickets[w]);
          if (data.ok()) {
            std::lock_guard lock(mutex);
            acknowledgedKeys[w].push_back(i);
            ++acknowledged;
          }
          Reply score =
              api.call("UpdatePlayerStatistics",
                       {{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", i}}}}}, tickets[w]);
          if (score.ok()) {
            std::lock_guard lock(mutex);
            acknowledgedScore[w] = i;
          }
          // Every third round also creates an account. Writer and round make the id unique, so
          // each such login really is a new account.
          if (i % 3 == 0) {
            std::string device = "crash-new-" + std::to_string(w) + "-" + std::to_string(i);
            Reply login =
                api.call("LoginWithCustomID", {{"TitleId", "HEARTS"}, {"CustomId", device}, {"CreateAccount", true}});
            if (login.ok()) {
              std::lock_guard lock(mutex);
              acknowledgedAccounts.push_back(device);
            }
          }
        } catch (const std::exception&) {
          return;  // the service is gone
        }
      }
    });
  // Bounded in real time: a service that hangs or acknowledges nothing fails here instead of holding the run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (acknowledged < 400 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The kill comes before stop is set, so that it hits writers in the middle of their requests.
  // The other way round they could finish their rounds and leave nothing in flight.
  service->kill9();
  stop = true;
  // The threads use service and the maps by reference, so they must have ended before service is
  // replaced and the maps are read without the lock. The assertion also has to wait for this:
  // returning from the test with a joinable thread would terminate the program.
  for (auto& t : threads) t.join();
  ASSERT_GE(acknowledged, 400) << "the writers had only this many writes acknowledged in 60 s";

  service = std::make_unique<BackendProcess>(args, dir.path(), dir.file("log"));
  ApiCaller api(service->port());
  for (int w = 0; w < writers; ++w) {
    json payload = api.login("crash-" + std::to_string(w))["InfoResultPayload"];
    int balance = payload["UserVirtualCurrency"]["CN"];
    // With 60 coins acknowledged and 61 sent, both 1060 and 1061 are right: the last coin may have
    // been committed without its answer getting out.
    EXPECT_GE(balance, 1000 + acknowledgedCoins[w]) << "writer " << w;
    EXPECT_LE(balance, 1000 + sentCoins[w]) << "writer " << w;
    // The last acknowledged value of each key is there (a later unacknowledged one may be too).
    std::map<int, int> lastOfKey;
    // Rounds were recorded in ascending order, so the last one for a key wins: after rounds 3 and
    // 93, key 3 must hold at least 93.
    for (int i : acknowledgedKeys[w]) lastOfKey[i % 90] = i;
    for (const auto& [key, value] : lastOfKey) {
      const json& record = payload["UserData"]["k" + std::to_string(key)];
      ASSERT_TRUE(record.is_object()) << "writer " << w << " lost key " << key;
      EXPECT_GE(std::stoi(record["Value"].get<std::string>()), value) << "writer " << w << " key " << key;
    }
    // Asking with count keeps a writer without an acknowledged score out of the check; operator[]
    // would invent a score of 0 for it.
    if (acknowledgedScore.count(w)) {
      Reply stats = api.call("GetPlayerStatistics", {{"StatisticNames", {"HighScoreLeaderboard"}}},
                             api.login("crash-" + std::to_string(w))["SessionTicket"]);
      ASSERT_TRUE(stats.ok()) << stats.body.dump();
      ASSERT_EQ(stats.data()["Statistics"].size(), 1u) << "writer " << w << " lost its score";
      EXPECT_GE(stats.data()["Statistics"][0]["Value"].get<int>(), acknowledgedScore[w]) << "writer " << w;
    }
  }
  // Without this, an empty list would let the loop below pass without testing anything.
  EXPECT_FALSE(acknowledgedAccounts.empty());
  for (const auto& device : acknowledgedAccounts) {
    // CreateAccount is false so that a lost account shows up as an error instead of being quietly
    // made anew.
    Reply again =
        api.call("LoginWithCustomID", {{"TitleId", "HEARTS"}, {"CustomId", device}, {"CreateAccount", false}});
    EXPECT_TRUE(again.ok()) << "the acknowledged account " << device << " is lost: " << again.body.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, Crash, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

TEST(ServiceLog, OneLinePerRequestWithoutSecrets) {
  TempDir dir;
  const std::string adminKey = "admin-secret-for-the-log-test";
  std::string token = "local-test-token-alex-0001";
  {
    // Runs without --quiet, unlike the crash test, because the request log is what is examined
    // here.
    BackendProcess service({"--data-dir", dir.file("data"), "--config", writeConfig(dir)}, dir.path(), dir.file("log"),
                           {"HEARTS_BACKEND_ADMIN_KEY=" + adminKey});
    ApiCaller api(service.port());
    std::string ticket = api.login("logged")["SessionTicket"];
    api.call("GetAccountInfo", json::object(), ticket);
    api.call("LoginWithFacebook", {{"TitleId", "HEARTS"}, {"AccessToken", token}, {"CreateAccount", true}});
    // Here the token travels in the query string, so the logged path must not carry the query.
    api.get("/me?fields=name&access_token=" + token);
    api.raw("/Admin/GetTitleData", "{}", "application/json", {{"X-SecretKey", adminKey}});
    EXPECT_EQ(service.stop(), 0) << "SIGTERM ends the service cleanly";
    std::string log = readFile(dir.file("log"));
    EXPECT_EQ(log.find(ticket), std::string::npos);
    // A shortened ticket counts as a leak too, so its first 16 characters must not appear either.
    EXPECT_EQ(log.find(ticket.substr(0, 16)), std::string::npos);
  }
  std::string log = readFile(dir.file("log"));
  EXPECT_EQ(log.find(token), std::string::npos);
  EXPECT_EQ(log.find(adminKey), std::string::npos);
  // This searches the whole log, so no message of the service may contain the word "logged" for
  // any other reason.
  EXPECT_EQ(log.find("logged"), std::string::npos) << "the custom id is a login secret too";
  int lines = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions lets lines that are not JSON, or that have no path, be skipped;
    // only request lines are counted.
    json entry = json::parse(line, nullptr, false);
    if (entry.is_discarded() || !entry.contains("path")) continue;
    ++lines;
    EXPECT_TRUE(entry.contains("status") && entry.contains("ms") && entry.contains("remote")) << line;
  }
  // One line for each call above: login, account info, Facebook login, /me and the admin call.
  EXPECT_EQ(lines, 5);
}

TEST(ServiceProcess, RefusesABadCommandLineAndConfiguration) {
  TempDir dir;
  std::ofstream(dir.file("bad.json")) << R"({"titleId":"T","statistics":[{"name":"S","reset":"Fortnight"}]})";
  for (const auto& args : std::vector<std::vector<std::string>>{{"--no-such-option"},
                                                                {"--config", dir.file("bad.json")},
                                                                {"--config", dir.file("missing.json")},
                                                                {"--cert", dir.file("only-cert.pem")}}) {
    std::string command = BackendProcess::binary();
    for (const auto& a : args) command += " '" + a + "'";
    command += " --data-dir '" + dir.file("data") + "' --port 0 >/dev/null 2>&1";
    // std::system returns only once the command has ended, so a nonzero status means the service
    // gave up by itself.
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0) << command;
  }
}

// HTTPS with a certificate made here, and a second service that validates Facebook tokens by
// asking the first one's Graph paths over the network, as a deployment asks Facebook.
TEST(ServiceProcess, HttpsAndGraphValidation) {
  TempDir dir;
  std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
  std::string openssl =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(openssl.c_str()), 0);
  std::string graphConfig = writeConfig(dir);
  json asFacebook = json::parse(readFile(graphConfig));
  asFacebook["facebook"]["appId"] = "4242";  // the app the test users' tokens were issued to
  std::ofstream(graphConfig) << asFacebook.dump(2);
  BackendProcess graph({"--data-dir", dir.file("graph"), "--config", graphConfig, "--cert", cert, "--key", key},
                       dir.path(), dir.file("graph.log"));
  httplib::SSLClient tls("127.0.0.1", graph.port());
  // The certificate is self-signed, so it serves as its own authority here.
  tls.set_ca_cert_path(cert.c_str());
  tls.enable_server_certificate_verification(true);
  auto res = tls.Post("/Client/GetTitleNews", "{}", "application/json");
  ASSERT_TRUE(res);
  // No ticket was sent, so 401 is the right answer; it shows that the request passed through TLS
  // and reached the API.
  EXPECT_EQ(res->status, 401);

  auto graphOf = [&](const std::string& appId) {
    return R"({"mode":"graph","appId":")" + appId + R"(","graphUrl":"https://127.0.0.1:)" +
           std::to_string(graph.port()) + R"("})";
  };
  TempDir second;
  // SSL_CERT_FILE makes OpenSSL in this process trust the first service's certificate, which it
  // needs for its calls to graphUrl. Its own port speaks plain HTTP, as no --cert is given.
  BackendProcess service({"--data-dir", second.file("data"), "--config", writeConfig(second, graphOf("4242"))},
                         second.path(), second.file("log"), {"SSL_CERT_FILE=" + cert});
  ApiCaller api(service.port());
  Reply ok = api.call("LoginWithFacebook", {{"TitleId", "HEARTS"},
                                            {"AccessToken", "local-test-token-sam-0002"},
                                            {"CreateAccount", true},
                                            {"InfoRequestParameters", ApiCaller::payloadRequest()}});
  ASSERT_TRUE(ok.ok()) << ok.body;
  // The name was never sent by the client; it has to come from the first service's answer about
  // the token.
  EXPECT_EQ(ok.data()["InfoResultPayload"]["AccountInfo"]["FacebookInfo"]["FullName"], "Sam Tester");
  EXPECT_EQ(api.call("LoginWithFacebook", {{"TitleId", "HEARTS"}, {"AccessToken", "forged"}, {"CreateAccount", true}})
                .errorCode(),
            1013);

  // A real token, but issued to another app: Graph knows the person, yet it is no login here.
  TempDir third;
  BackendProcess otherApp({"--data-dir", third.file("data"), "--config", writeConfig(third, graphOf("9999"))},
                          third.path(), third.file("log"), {"SSL_CERT_FILE=" + cert});
  ApiCaller other(otherApp.port());
  // The same token was accepted above with app 4242. With 9999 configured it gets 1013, the same
  // code as a forged one.
  EXPECT_EQ(other
                .call("LoginWithFacebook",
                      {{"TitleId", "HEARTS"}, {"AccessToken", "local-test-token-sam-0002"}, {"CreateAccount", true}})
                .errorCode(),
            1013);
}

}  // namespace
}  // namespace backendtest
