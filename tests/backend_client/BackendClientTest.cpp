// The client against the real hearts-backend binary on loopback, over HTTP and HTTPS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "BackendProcess.h"
#include "TempDir.h"
#include "backend/BackendClient.h"
#include "engine/WebRequests.h"

namespace {

using backendtest::BackendProcess;
using backendtest::TempDir;
using hearts::BackendClient;
using hearts::BackendConfig;
using hearts::BackendResult;
using nlohmann::json;

// Runs the client's calls against a service process that a test starts on a free loopback port
// with a data directory of its own. Calls return at once and their answers arrive only while the
// shared request queue is polled; await() joins the two, so a test reads as a plain sequence.
// startService() must come before config(), which takes the port from the running process. The
// remaining tests need no service: one calls a port where nothing listens, and two check the
// configuration and the reading of answers alone.
class BackendClientTest : public ::testing::Test {
 protected:
  // The request queue belongs to the whole process and holds callbacks that may refer to locals of
  // a test, so it is reset before and after each one.
  void SetUp() override { engine::WebRequests::instance().reset(); }
  void TearDown() override { engine::WebRequests::instance().reset(); }

  // Extra arguments follow the usual ones; the HTTPS test uses them to hand over a certificate and
  // key.
  void startService(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--data-dir", dir.file("data"), "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    service = std::make_unique<BackendProcess>(args, dir.path(), dir.file("log"));
  }
  // Needs a started service, since it reads the port through the pointer.
  BackendConfig config(const std::string& scheme = "http") const {
    BackendConfig c;
    c.baseUrl = scheme + "://127.0.0.1:" + std::to_string(service->port());
    return c;
  }
  // Runs one call to its answer the way the game does: by polling.
  static BackendResult await(const std::function<int(BackendClient::Callback)>& send) {
    // The callback fills this local by reference while drain() runs below, inside the same call.
    std::optional<BackendResult> result;
    send([&](const BackendResult& r) { result = r; });
    engine::WebRequests::instance().drain(30);
    EXPECT_TRUE(result.has_value()) << "the callback never ran";
    // If no answer came, the failure is recorded above and a default result goes back, so the
    // caller never reads an empty optional.
    return result.value_or(BackendResult{});
  }

  // Declared before the service and so destroyed after it: the directory outlasts the process
  // object that works in it.
  TempDir dir;
  std::unique_ptr<BackendProcess> service;
};

TEST_F(BackendClientTest, EveryCallOfTheGameAnswers) {
  startService();
  // Each client keeps its own session, so the two act as two players at once.
  BackendClient sam(config()), alex(config());
  using CB = BackendClient::Callback;
  BackendResult fb = await([&](CB cb) {
    return sam.loginWithFacebook("local-test-token-sam-0002", true, BackendClient::loginPayloadRequest(), cb);
  });
  ASSERT_TRUE(fb.ok) << fb.error.message;
  EXPECT_EQ(sam.playFabId(), fb.data["PlayFabId"]);
  ASSERT_TRUE(await([&](CB cb) { return sam.updateUserTitleDisplayName("Sam Player", cb); }).ok);

  BackendResult guest = await(
      [&](CB cb) { return alex.loginWithCustomId("client-device", true, BackendClient::loginPayloadRequest(), cb); });
  ASSERT_TRUE(guest.ok);
  EXPECT_TRUE(guest.data["NewlyCreated"].get<bool>());
  // The starting balance, on which the sum further down depends.
  EXPECT_EQ(guest.data["InfoResultPayload"]["UserVirtualCurrency"]["CN"], 1000);
  EXPECT_FALSE(alex.sessionTicket().empty());

  ASSERT_TRUE(await([&](CB cb) { return alex.linkFacebookAccount("local-test-token-alex-0001", cb); }).ok);
  // The same token a second time: the link exists by now, so the call has to fail with its own
  // code.
  BackendResult again = await([&](CB cb) { return alex.linkFacebookAccount("local-test-token-alex-0001", cb); });
  EXPECT_EQ(again.error.code, 1011);
  EXPECT_EQ(again.error.name, "AccountAlreadyLinked");
  ASSERT_TRUE(await([&](CB cb) { return alex.updateUserTitleDisplayName("Alex Player", cb); }).ok);
  ASSERT_TRUE(await([&](CB cb) { return alex.updateAvatarUrl("2", cb); }).ok);
  // The flag marks the value as readable by others: facebookID is stored with true and gamesWon,
  // below, with false. Sam asks for both later and gets only the first.
  ASSERT_TRUE(await([&](CB cb) { return alex.updateUserData({{"facebookID", "100000000000001"}}, true, cb); }).ok);
  ASSERT_TRUE(await([&](CB cb) { return alex.updateUserData({{"gamesWon", "3"}}, false, cb); }).ok);
  ASSERT_TRUE(await([&](CB cb) { return alex.updatePlayerStatistic("HighScoreLeaderboard", 3, cb); }).ok);
  ASSERT_TRUE(await([&](CB cb) { return sam.updatePlayerStatistic("HighScoreLeaderboard", 5, cb); }).ok);
  // 1000 coins at the start, plus 50, less 20, gives the 1030 checked below.
  ASSERT_TRUE(await([&](CB cb) { return alex.addUserVirtualCurrency("CN", 50, cb); }).ok);
  BackendResult spent = await([&](CB cb) { return alex.subtractUserVirtualCurrency("CN", 20, cb); });
  ASSERT_TRUE(spent.ok);
  EXPECT_EQ(spent.data["Balance"], 1030);

  // Sam's 5 goes ahead of Alex's 3, although Alex's score was sent first.
  BackendResult top = await([&](CB cb) { return alex.getLeaderboard("HighScoreLeaderboard", 100, 0, cb); });
  ASSERT_TRUE(top.ok);
  ASSERT_EQ(top.data["Leaderboard"].size(), 2u);
  EXPECT_EQ(top.data["Leaderboard"][0]["Profile"]["DisplayName"], "Sam Player");
  EXPECT_EQ(top.data["Leaderboard"][1]["Profile"]["AvatarUrl"], "2");
  // One entry around Alex is Alex alone. Positions count from 0, so second place is 1.
  BackendResult mine = await([&](CB cb) { return alex.getLeaderboardAroundPlayer("HighScoreLeaderboard", 1, cb); });
  ASSERT_EQ(mine.data["Leaderboard"].size(), 1u);
  EXPECT_EQ(mine.data["Leaderboard"][0]["Position"], 1);

  // No call here adds a friend; Alex appears in Sam's list after linking a Facebook account, so
  // this has to follow the link and the name change.
  BackendResult friends = await([&](CB cb) { return sam.getFriendsList(true, cb); });
  ASSERT_EQ(friends.data["Friends"].size(), 1u);
  EXPECT_EQ(friends.data["Friends"][0]["Profile"]["DisplayName"], "Alex Player");
  BackendResult theirs = await([&](CB cb) {
    return sam.getUserData(alex.playFabId(), {"facebookID", "gamesWon"}, cb);
  });
  // Two keys were asked for and one comes back: a private value is left out of the answer without
  // making the call fail.
  EXPECT_EQ(theirs.data["Data"].size(), 1u);
  EXPECT_EQ(theirs.data["Data"]["facebookID"]["Value"], "100000000000001");
  BackendResult info = await([&](CB cb) { return sam.getAccountInfo(alex.playFabId(), cb); });
  EXPECT_EQ(info.data["AccountInfo"]["TitleInfo"]["AvatarUrl"], "2");
  BackendResult news = await([&](CB cb) { return sam.getTitleNews(1, cb); });
  ASSERT_EQ(news.data["News"].size(), 1u);
  EXPECT_FALSE(news.data["News"][0]["Title"].get<std::string>().empty());
}

TEST_F(BackendClientTest, FailuresCarryCodeNameMessageAndDetails) {
  startService();
  BackendClient client(config());
  using CB = BackendClient::Callback;
  // No login has been made on this client, so there is no session for the call to use.
  BackendResult early = await([&](CB cb) { return client.getTitleNews(1, cb); });
  EXPECT_FALSE(early.ok);
  EXPECT_EQ(early.error.httpStatus, 401);
  EXPECT_EQ(early.error.code, 1074);
  EXPECT_EQ(early.error.name, "NotAuthenticated");
  // With a session open, the failures below can only be about the values that are sent.
  ASSERT_TRUE(
      await([&](CB cb) { return client.loginWithCustomId("d", true, BackendClient::loginPayloadRequest(), cb); }).ok);
  BackendResult bad = await([&](CB cb) { return client.updateUserTitleDisplayName("x", cb); });
  EXPECT_EQ(bad.error.code, 1000);
  EXPECT_EQ(bad.error.name, "InvalidParams");
  EXPECT_FALSE(bad.error.message.empty());
  // Checked before the lookup below, since indexing a map with a missing key would add an empty
  // entry.
  ASSERT_EQ(bad.error.details.count("DisplayName"), 1u);
  EXPECT_FALSE(bad.error.details["DisplayName"].empty());
  BackendResult token = await([&](CB cb) { return client.linkFacebookAccount("forged", cb); });
  EXPECT_EQ(token.error.code, 1013);
}

TEST_F(BackendClientTest, AnswersOnlyInsidePollAndNeverAfterTheClientIsGone) {
  startService();
  // Held by pointer so that it can be destroyed while a request is still open.
  auto client = std::make_unique<BackendClient>(config());
  bool called = false;
  client->loginWithCustomId("poll", true, BackendClient::loginPayloadRequest(),
                            [&](const BackendResult&) { called = true; });
  // The callback must not run inside the call itself: game code may still be setting up what the
  // callback will use.
  EXPECT_FALSE(called);
  engine::WebRequests::instance().drain(30);
  EXPECT_TRUE(called);

  called = false;
  client->getTitleNews(1, [&](const BackendResult&) { called = true; });
  // The second request has been sent but not polled yet, so its answer is still to come when the
  // client goes.
  client.reset();
  // Polling goes on without the client, so a late answer has its chance to arrive; without this
  // the check below would prove nothing.
  engine::WebRequests::instance().drain(5);
  EXPECT_FALSE(called);
}

TEST_F(BackendClientTest, UnreachableServiceIsServiceUnavailable) {
  BackendConfig c;
  // The port was free when asked for and nothing is started on it, so the connection fails.
  c.baseUrl = "http://127.0.0.1:" + std::to_string(backendtest::freePort());
  // Kept far below the 30 that await() polls for, so the client's own timeout would end the call
  // first.
  c.timeoutSeconds = 5;
  BackendClient client(c);
  BackendResult r = await([&](BackendClient::Callback cb) {
    return client.loginWithCustomId("x", true, BackendClient::loginPayloadRequest(), cb);
  });
  EXPECT_FALSE(r.ok);
  // No HTTP answer came at all, so the status stays 0 and the code and name below are supplied on
  // the client's side.
  EXPECT_EQ(r.error.httpStatus, 0);
  EXPECT_EQ(r.error.code, 1123);
  EXPECT_EQ(r.error.name, "ServiceUnavailable");
}

TEST_F(BackendClientTest, HttpsWithTheServicesOwnCertificate) {
  std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
  std::string openssl =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(openssl.c_str()), 0);
  startService({"--cert", cert, "--key", key});
  BackendConfig untrusted = config("https");
  // This client and the later one call the same service and differ only in the CA file, so that
  // file alone decides between refusal and success.
  BackendClient stranger(untrusted);
  BackendResult refused =
      await([&](BackendClient::Callback cb) { return stranger.loginWithCustomId("tls", true, json::object(), cb); });
  EXPECT_EQ(refused.error.code, 1123) << "a certificate nobody vouches for is refused";
  BackendConfig trusted = untrusted;
  // A self-signed certificate is its own issuer, so naming it as the CA completes the chain.
  trusted.caFile = cert;
  BackendClient client(trusted);
  BackendResult ok = await([&](BackendClient::Callback cb) {
    return client.loginWithCustomId("tls", true, BackendClient::loginPayloadRequest(), cb);
  });
  EXPECT_TRUE(ok.ok) << ok.error.message;
}

TEST(BackendConfigTest, EnvironmentOverridesTheSkinValues) {
  BackendConfig skin;
  skin.baseUrl = "https://example.invalid";
  skin.titleId = "SKIN";
  // Given with a slash at the end, which must be gone from the result, so that paths can be
  // appended to the base.
  setenv("HEARTS_BACKEND_URL", "http://127.0.0.1:9999/", 1);
  setenv("HEARTS_BACKEND_TITLE_ID", "OVERRIDE", 1);
  BackendConfig c = skin.withEnvironment();
  // Environment variables belong to the whole process. They are removed before the checks, and the
  // last check needs them gone.
  unsetenv("HEARTS_BACKEND_URL");
  unsetenv("HEARTS_BACKEND_TITLE_ID");
  EXPECT_EQ(c.baseUrl, "http://127.0.0.1:9999");
  EXPECT_EQ(c.titleId, "OVERRIDE");
  // The call above returned a changed copy: the skin's own values are untouched and apply again.
  EXPECT_EQ(skin.withEnvironment().baseUrl, "https://example.invalid");
}

TEST(BackendResultTest, ReadsSuccessFromTheBody) {
  // The HTTP status alone does not decide. The third case arrives with 200 but its body says 400,
  // so it fails with the body's code; a body that is not JSON, as a gateway may send, counts as
  // the service being unavailable.
  struct Case {
    long status;
    std::string body;
    bool ok;
    int code;
  } cases[] = {
      {200, R"({"code":200,"status":"OK","data":{}})", true, 0},
      {200, R"({"code":200,"status":"OK"})", false, 1039},  // no data: a failure
      {200, R"({"code":400,"error":"InvalidParams","errorCode":1000,"data":{}})", false, 1000},
      {502, "<html>bad gateway</html>", false, 1123},
      {429, R"({"code":429,"error":"APIClientRequestRateLimitExceeded","errorCode":1199,"retryAfterSeconds":2})", false,
       1199},
  };
  for (const auto& c : cases) {
    BackendResult r = BackendResult::fromResponse(c.status, c.body, "");
    EXPECT_EQ(r.ok, c.ok) << c.body;
    // A success carries no error code to compare, so the 0 in the first case is never read.
    if (!c.ok) {
      EXPECT_EQ(r.error.code, c.code) << c.body;
    }
  }
}

}  // namespace
