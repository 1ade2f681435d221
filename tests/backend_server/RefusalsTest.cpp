/*
 * Checks that the backend turns down bad and too frequent requests with the right answer and
 * without side effects. One test sends a table of faulty requests through a single session, then
 * reads the player's data and balance to show that nothing was kept. The other lowers the rate
 * limits, restarts the backend and counts how many calls pass before a 429. Each test has to call
 * start before it uses api, and the suite runs once per store.
 */
#include "ApiError.h"
#include "BackendFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

class Refusals : public BackendFixture {};

// Requests that must be refused, with the HTTP status and error code each must get.
TEST_P(Refusals, BadRequestsGetTheirCodes) {
  start();
  std::string t = api->login("refused")["SessionTicket"];
  httplib::Headers auth{{"X-Authorization", t}};
  // Each case should break a single rule, or the expected code depends on which check runs first.
  // The first case shows such an order: its 70000-character value is also longer than the 16385
  // refused below, yet 413 with 1071 is expected, so body size has to be judged before value
  // length.
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    std::string contentType;
    // False sends no X-Authorization header at all, as the login cases need: a client has no
    // ticket before it logs in.
    bool withTicket;
    int status;
    int code;
  } cases[] = {
      {"oversized body", "/Client/UpdateUserData", "{\"Data\":{\"k\":\"" + std::string(70000, 'x') + "\"}}",
       "application/json", true, 413, 1071},
      {"malformed JSON", "/Client/GetAccountInfo", "{\"PlayFabId\":", "application/json", true, 400, 1071},
      {"JSON that is no object", "/Client/GetAccountInfo", "[1,2]", "application/json", true, 400, 1071},
      {"wrong content type", "/Client/GetAccountInfo", "{}", "text/plain", true, 400, 1144},
      {"no ticket", "/Client/GetAccountInfo", "{}", "application/json", false, 401, 1074},
      {"unknown call", "/Client/DeleteEverything", "{}", "application/json", true, 400, 1071},
      {"key too long", "/Client/UpdateUserData", "{\"Data\":{\"" + std::string(65, 'k') + "\":\"v\"}}",
       "application/json", true, 400, 1145},
      {"value too long", "/Client/UpdateUserData", "{\"Data\":{\"k\":\"" + std::string(16385, 'v') + "\"}}",
       "application/json", true, 400, 1146},
      {"too many keys", "/Client/UpdateUserData",
       R"({"Data":{"a":"1","b":"1","c":"1","d":"1","e":"1","f":"1","g":"1","h":"1","i":"1","j":"1","k":"1"}})",
       "application/json", true, 400, 1147},
      {"value of the wrong type", "/Client/UpdateUserData", R"({"Data":{"k":5}})", "application/json", true, 400, 1000},
      {"bad permission", "/Client/UpdateUserData", R"({"Data":{"k":"v"},"Permission":"Secret"})", "application/json",
       true, 400, 1000},
      {"unknown currency", "/Client/AddUserVirtualCurrency", R"({"VirtualCurrency":"GD","Amount":1})",
       "application/json", true, 400, 1051},
      {"negative amount", "/Client/AddUserVirtualCurrency", R"({"VirtualCurrency":"CN","Amount":-5})",
       "application/json", true, 400, 1000},
      {"amount as text", "/Client/AddUserVirtualCurrency", R"({"VirtualCurrency":"CN","Amount":"5"})",
       "application/json", true, 400, 1000},
      {"wrong title", "/Client/LoginWithCustomID", R"({"TitleId":"NOPE","CustomId":"x","CreateAccount":true})",
       "application/json", false, 400, 1004},
      {"login without custom id", "/Client/LoginWithCustomID", R"({"TitleId":"HEARTS","CreateAccount":true})",
       "application/json", false, 400, 1000},
      {"statistic value out of range", "/Client/UpdatePlayerStatistics",
       R"({"Statistics":[{"StatisticName":"HighScoreLeaderboard","Value":99999999999}]})", "application/json", true,
       400, 1000},
  };
  for (const auto& c : cases) {
    Reply r = api->raw(c.path, c.body, c.contentType, c.withTicket ? auth : httplib::Headers{});
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.errorCode(), c.code) << c.what << ": " << r.body;
    // The body's "code" repeats the HTTP status; the API's own number is what errorCode() returns.
    EXPECT_EQ(r.body["code"], c.status) << c.what;
    EXPECT_FALSE(r.body.contains("data")) << c.what;
    // The expected name comes from the backend's own nameOf, so this proves that name and number
    // agree, not how the name is spelled.
    EXPECT_EQ(r.body["error"], backend::ApiError::nameOf(c.code)) << c.what;
  }
  // Nothing of the refused writes was kept.
  Reply data = api->call("GetUserData", json::object(), t);
  EXPECT_TRUE(data.data()["Data"].empty());
  EXPECT_EQ(data.data()["DataVersion"], 0);
  // Adding 0 reads the balance without changing it. A new account holds 1000 here, so the refused
  // -5, had it been booked, would show as 995.
  EXPECT_EQ(api->call("AddUserVirtualCurrency", {{"VirtualCurrency", "CN"}, {"Amount", 0}}, t).data()["Balance"], 1000);
}

TEST_P(Refusals, LoginsAreThrottledPerAddressAndIdentity) {
  auto config = InProcessBackend::testConfig();
  config.limits.loginsPerAddress = {5, 1};
  start(config);
  // Five different ids use up the address's allowance while no identity logs in twice, so only the
  // address limit can refuse the sixth login.
  for (int i = 0; i < 5; ++i) api->login("t" + std::to_string(i));
  Reply r = api->call("LoginWithCustomID", {{"TitleId", "HEARTS"}, {"CustomId", "t9"}, {"CreateAccount", true}});
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.errorCode(), 1199);
  EXPECT_GE(r.body["retryAfterSeconds"].get<int>(), 1);
  EXPECT_FALSE(r.headers.find("Retry-After") == r.headers.end());

  // Starting again from the test config drops the five-login address limit, which would otherwise
  // blur the identity and player limits tested next.
  config = InProcessBackend::testConfig();
  config.limits.loginsPerIdentity = {2, 1};
  config.limits.callsPerPlayer = {3, 1};
  start(config);
  std::string t = api->login("same")["SessionTicket"];
  api->login("same");
  EXPECT_EQ(api->call("LoginWithCustomID", {{"TitleId", "HEARTS"}, {"CustomId", "same"}}).errorCode(), 1199);
  EXPECT_TRUE(api->login("different").contains("SessionTicket")) << "another identity is not held back";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(api->call("GetAccountInfo", json::object(), t).ok());
  EXPECT_EQ(api->call("GetAccountInfo", json::object(), t).status, 429) << "calls are throttled per player";
}

INSTANTIATE_TEST_SUITE_P(Stores, Refusals, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace backendtest
