/*
 * Calls the service as a game client would and checks what it stores and refuses: accounts, user
 * data, display names, currency and sessions. A test calls start(), with a changed configuration
 * if it needs one, then logs in through `api` and passes the returned SessionTicket to later
 * calls. The device id names the account, so logging in again with the same id reads back what was
 * stored. Two tests write from many threads at once and check totals, since the order of the calls
 * is not fixed. The whole suite runs once for each kind of store.
 */
#include <thread>

#include "BackendFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

class Accounts : public BackendFixture {};

TEST_P(Accounts, AreCreatedOnceAndRecognisedAfter) {
  start();
  json first = api->login("device-1");
  EXPECT_TRUE(first["NewlyCreated"].get<bool>());
  EXPECT_FALSE(first.contains("LastLoginTime"));
  const json& payload = first["InfoResultPayload"];
  EXPECT_FALSE(payload.contains("PlayerProfile")) << "a new player has no profile yet";
  // The starting balance that later tests count from.
  EXPECT_EQ(payload["UserVirtualCurrency"]["CN"], 1000);
  EXPECT_EQ(payload["AccountInfo"]["CustomIdInfo"]["CustomId"], "device-1");
  EXPECT_EQ(payload["TitleData"]["photongameversion"], "1");
  EXPECT_EQ(first["PlayFabId"].get<std::string>().size(), 16u);

  json again = api->login("device-1");
  EXPECT_FALSE(again["NewlyCreated"].get<bool>());
  EXPECT_EQ(again["PlayFabId"], first["PlayFabId"]);
  EXPECT_TRUE(again.contains("LastLoginTime"));
  EXPECT_EQ(again["InfoResultPayload"]["PlayerProfile"]["PlayerId"], first["PlayFabId"]);
  // Every login here hands out a new ticket, even for the same account.
  EXPECT_NE(again["SessionTicket"], first["SessionTicket"]);

  // With CreateAccount false an unknown device id is an error and not a new account. The HTTP
  // status, the error name and the numeric code are checked separately because a client may rely
  // on any of them.
  Reply missing =
      api->call("LoginWithCustomID", {{"TitleId", "HEARTS"}, {"CustomId", "never-seen"}, {"CreateAccount", false}});
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(missing.body["error"], "AccountNotFound");
  EXPECT_EQ(missing.errorCode(), 1001);
}

TEST_P(Accounts, LoginPayloadCarriesWhatWasWritten) {
  start();
  json login = api->login("device-2");
  std::string ticket = login["SessionTicket"];
  ASSERT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Queen Spades"}}, ticket).ok());
  ASSERT_TRUE(api->call("UpdateAvatarUrl", {{"ImageUrl", "3"}}, ticket).ok());
  ASSERT_TRUE(api->call("UpdateUserData", {{"Data", {{"playerXP", "40"}}}, {"Permission", "Private"}}, ticket).ok());
  // A braced list of string-keyed pairs becomes a JSON object, so the extra pair of braces is what
  // makes Statistics an array holding one object.
  ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", 7}}}}}, ticket)
                  .ok());
  ASSERT_TRUE(api->call("SubtractUserVirtualCurrency", {{"VirtualCurrency", "CN"}, {"Amount", 250}}, ticket).ok());

  // A second login is needed because the payload is a snapshot: the one in `login` was made before
  // the writes.
  json payload = api->login("device-2")["InfoResultPayload"];
  EXPECT_EQ(payload["PlayerProfile"]["DisplayName"], "Queen Spades");
  EXPECT_EQ(payload["PlayerProfile"]["AvatarUrl"], "3");
  EXPECT_EQ(payload["AccountInfo"]["TitleInfo"]["DisplayName"], "Queen Spades");
  EXPECT_EQ(payload["UserData"]["playerXP"]["Value"], "40");
  EXPECT_EQ(payload["UserData"]["playerXP"]["Permission"], "Private");
  // The version counts user data writes. There was one such call, so it is 1; the name, avatar,
  // statistic and currency calls leave it alone.
  EXPECT_EQ(payload["UserDataVersion"], 1);
  // 1000 at the start less the 250 subtracted above.
  EXPECT_EQ(payload["UserVirtualCurrency"]["CN"], 750);
  // Stops the test here if the array is empty, since the next lines read element 0.
  ASSERT_EQ(payload["PlayerStatistics"].size(), 1u);
  EXPECT_EQ(payload["PlayerStatistics"][0]["StatisticName"], "HighScoreLeaderboard");
  EXPECT_EQ(payload["PlayerStatistics"][0]["Value"], 7);
}

TEST_P(Accounts, AnotherPlayerSeesPublicKeysOnly) {
  start();
  json alice = api->login("alice");
  json bob = api->login("bob");
  std::string at = alice["SessionTicket"], bt = bob["SessionTicket"];
  ASSERT_TRUE(api->call("UpdateUserData", {{"Data", {{"facebookID", "123"}}}, {"Permission", "Public"}}, at).ok());
  // Sent without a Permission, so this also tests the default: the key must turn out private when
  // Bob asks for it.
  ASSERT_TRUE(api->call("UpdateUserData", {{"Data", {{"gamesWon", "4"}}}}, at).ok());

  // The id is Alice's and the ticket Bob's. The ticket decides who is asking, the id whose data is
  // read.
  Reply seen = api->call("GetUserData", {{"PlayFabId", alice["PlayFabId"]}}, bt);
  ASSERT_TRUE(seen.ok());
  EXPECT_EQ(seen.data()["Data"].size(), 1u);
  EXPECT_EQ(seen.data()["Data"]["facebookID"]["Value"], "123");
  Reply asked = api->call("GetUserData", {{"PlayFabId", alice["PlayFabId"]}, {"Keys", {"gamesWon"}}}, bt);
  EXPECT_TRUE(asked.data()["Data"].empty()) << "a private key stays hidden even when named";

  // Without a PlayFabId the ticket's owner is read, so both keys come back whatever their
  // permission.
  Reply own = api->call("GetUserData", {{"Keys", {"gamesWon", "facebookID"}}}, at);
  EXPECT_EQ(own.data()["Data"].size(), 2u);
  // Two writes to Alice's data, one public and one private, bring the version to 2.
  EXPECT_EQ(own.data()["DataVersion"], 2);

  // Another player's account info shows the avatar but never the device id that logs the account in.
  Reply info = api->call("GetAccountInfo", {{"PlayFabId", alice["PlayFabId"]}}, bt);
  ASSERT_TRUE(info.ok());
  EXPECT_FALSE(info.data()["AccountInfo"].contains("CustomIdInfo"));
  EXPECT_TRUE(info.data()["AccountInfo"]["TitleInfo"].contains("AvatarUrl"));
  // As long as a real id, 16 characters, but belonging to nobody; the code is the same 1001 that
  // an unknown device id gets.
  EXPECT_EQ(api->call("GetUserData", {{"PlayFabId", "0000000000000000"}}, bt).errorCode(), 1001);
}

TEST_P(Accounts, KeysAreRemovedAndLimitsApplyPerPlayer) {
  auto config = InProcessBackend::testConfig();
  config.limits.maxKeysPerPlayer = 3;
  start(config);
  std::string t = api->login("keys")["SessionTicket"];
  ASSERT_TRUE(api->call("UpdateUserData", {{"Data", {{"a", "1"}, {"b", "2"}, {"c", "3"}}}}, t).ok());
  // a, b and c already fill the limit of 3, so a fourth key is refused.
  EXPECT_EQ(api->call("UpdateUserData", {{"Data", {{"d", "4"}}}}, t).errorCode(), 1147);
  // The limit applies to the result of the call: 3 keys, less a, plus d, is 3 again. Counting the
  // new key before the removal would refuse it.
  ASSERT_TRUE(api->call("UpdateUserData", {{"Data", {{"d", "4"}}}, {"KeysToRemove", {"a"}}}, t).ok());
  json data = api->call("GetUserData", json::object(), t).data()["Data"];
  EXPECT_FALSE(data.contains("a"));
  EXPECT_EQ(data["d"]["Value"], "4");
}

// Counting a player's keys and writing the new ones must be one step. If two calls could both
// count 35 keys before either wrote its 5, both would pass and leave 45.
TEST_P(Accounts, ConcurrentWritesNeverTakeAPlayerPastTheKeyLimit) {
  auto config = InProcessBackend::testConfig();
  config.limits.maxKeysPerPlayer = 40;
  start(config);
  std::string ticket = api->login("hoarder")["SessionTicket"];
  // 16 calls of 5 keys are 80 keys for 40 places, so 8 calls fit and 8 must be refused.
  constexpr int threads = 16, keysEach = 5;
  std::vector<std::thread> workers;
  std::atomic<int> accepted{0}, refusedForKeys{0};
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      // Each thread has its own caller, while the ticket is shared, so all the calls compete for
      // one player's limit.
      ApiCaller own(service->port());
      json data = json::object();
      for (int k = 0; k < keysEach; ++k) {
        // Thread 3 writes t3k0 to t3k4. No two threads share a key, so no write can pass by merely
        // replacing an existing one.
        std::string key = "t";  // built by append: GCC 12 warns falsely on literal + to_string
        key += std::to_string(t);
        key += 'k';
        key += std::to_string(k);
        data[key] = "v";
      }
      Reply r = own.call("UpdateUserData", {{"Data", data}}, ticket);
      if (r.ok())
        ++accepted;
      else if (r.errorCode() == 1147)
        ++refusedForKeys;
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(accepted, 40 / keysEach) << "every call that fits is taken, one after another";
  // A call that fails for another reason is counted in neither total, so together the two checks
  // also show that nothing else went wrong.
  EXPECT_EQ(refusedForKeys, threads - 40 / keysEach);
  EXPECT_EQ(api->call("GetUserData", json::object(), ticket).data()["Data"].size(), size_t(40))
      << "a refused call leaves none of its keys behind";
}

TEST_P(Accounts, DisplayNamesAreSharedByDefaultAndBounded) {
  start();
  std::string a = api->login("n1")["SessionTicket"], b = api->login("n2")["SessionTicket"];
  ASSERT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Player"}}, a).ok());
  Reply same = api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Player"}}, b);
  ASSERT_TRUE(same.ok()) << "two guests may both be called Player";
  EXPECT_EQ(same.data()["DisplayName"], "Player");
  EXPECT_EQ(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "ab"}}, b).errorCode(), 1000);
}

TEST_P(Accounts, DisplayNamesAreUniqueWhenTheTitleSaysSoAndBounded) {
  auto config = InProcessBackend::testConfig();
  config.uniqueDisplayNames = true;
  start(config);
  std::string a = api->login("n1")["SessionTicket"], b = api->login("n2")["SessionTicket"];
  Reply set = api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Hearty"}}, a);
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set.data()["DisplayName"], "Hearty");
  // The search for a taken name has to leave out the caller's own account, or saving an unchanged
  // name would fail.
  EXPECT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Hearty"}}, a).ok()) << "one's own name again";
  // Differs from the taken name in case alone and is still refused, so names are compared without
  // regard to case.
  EXPECT_EQ(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "HEARTY"}}, b).errorCode(), 1058);
  Reply shortName = api->call("UpdateUserTitleDisplayName", {{"DisplayName", "ab"}}, b);
  EXPECT_EQ(shortName.errorCode(), 1000);
  // The details name the field at fault, so a caller can tell which value was refused.
  EXPECT_TRUE(shortName.body["errorDetails"].contains("DisplayName"));
  // One bound from each side: 2 characters were too few above, and 26 are too many here.
  EXPECT_EQ(api->call("UpdateUserTitleDisplayName", {{"DisplayName", std::string(26, 'x')}}, b).errorCode(), 1000);
  EXPECT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Cœur ♥ Jöhn"}}, b).ok())
      << "characters, not bytes";
}

TEST_P(Accounts, ConcurrentCurrencyChangesAreNeverLost) {
  start();
  json login = api->login("rich");
  std::string ticket = login["SessionTicket"];
  constexpr int threads = 8, perThread = 25;
  std::vector<std::thread> workers;
  std::atomic<int> failures{0};
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      ApiCaller own(service->port());
      for (int i = 0; i < perThread; ++i) {
        // Even threads add 3 and odd threads subtract 1. The subtractions come to 100 at most, far
        // below the starting 1000, so no call can fail for lack of funds whatever the order.
        const char* call = (t % 2 == 0) ? "AddUserVirtualCurrency" : "SubtractUserVirtualCurrency";
        int amount = (t % 2 == 0) ? 3 : 1;
        if (!own.call(call, {{"VirtualCurrency", "CN"}, {"Amount", amount}}, ticket).ok()) ++failures;
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(failures, 0);
  json payload = api->login("rich")["InfoResultPayload"];
  // 4 threads times 25 calls times 3 adds 300, and 4 times 25 takes 100, so the balance is 1200. A
  // lost update would leave another number.
  EXPECT_EQ(payload["UserVirtualCurrency"]["CN"], 1000 + (threads / 2) * perThread * 3 - (threads / 2) * perThread);

  // This ticket is from the first login and still works, although the account has logged in again
  // since.
  Reply tooMuch = api->call("SubtractUserVirtualCurrency", {{"VirtualCurrency", "CN"}, {"Amount", 1000000}}, ticket);
  EXPECT_EQ(tooMuch.body["error"], "InsufficientFunds");
  EXPECT_EQ(tooMuch.errorCode(), 1059);
  // Adding 0 serves as a way to read the balance without changing it.
  Reply after = api->call("AddUserVirtualCurrency", {{"VirtualCurrency", "CN"}, {"Amount", 0}}, ticket);
  EXPECT_EQ(after.data()["Balance"], payload["UserVirtualCurrency"]["CN"]) << "a refused change changes nothing";
}

TEST_P(Accounts, TicketOfAnotherTitleIsRefused) {
  start();
  std::string ticket = api->login("traveller")["SessionTicket"];
  // Shows that the ticket is good before the title changes, so the refusal below comes from the
  // title alone.
  ASSERT_TRUE(api->call("GetAccountInfo", json::object(), ticket).ok());
  auto other = InProcessBackend::testConfig();
  other.titleId = "OTHERTITLE";
  start(other);  // the same store, now serving another title
  Reply r = api->call("GetAccountInfo", json::object(), ticket);
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.errorCode(), 1074);
  // A login that names the former title is refused as well, with a code of its own: 1004 and not
  // the 1074 of a ticket that is not accepted.
  EXPECT_EQ(
      api->call("LoginWithCustomID", {{"TitleId", "HEARTS"}, {"CustomId", "x"}, {"CreateAccount", true}}).errorCode(),
      1004);
}

TEST_P(Accounts, SessionsExpire) {
  auto config = InProcessBackend::testConfig();
  config.limits.sessionSeconds = 60;
  start(config);
  std::string ticket = api->login("short")["SessionTicket"];
  ASSERT_TRUE(api->call("GetAccountInfo", json::object(), ticket).ok());
  // The service's clock is moved on in milliseconds: 61 seconds, one past the limit of 60, with no
  // real waiting.
  service->advance(61 * 1000);
  EXPECT_EQ(api->call("GetAccountInfo", json::object(), ticket).errorCode(), 1074);
}

// Without this the TEST_P bodies have no store to run with. Each runs twice, once on SQLite and
// once on PostgreSQL, so both must keep the same rules, including those under concurrent writes.
INSTANTIATE_TEST_SUITE_P(Stores, Accounts, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace backendtest
