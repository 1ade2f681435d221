/*
 * Drives Facebook login and linking, admin changes to title data and news, and the Graph-style
 * reads, all over HTTP against a service inside the test process. The parameterised tests must
 * call start() before they use api, because the fixture's SetUp only chooses the store. Calling
 * start() again replaces service and client but keeps the store location, which is how a restart
 * is played within one test. The last test takes no parameter and builds its own service over
 * SQLite.
 */
#include "BackendFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

// Both tokens must belong to test users of the configuration: the checks below expect Alex as
// 100000000000001 and Sam as 100000000000002.
const char* kAlexToken = "local-test-token-alex-0001";
const char* kSamToken = "local-test-token-sam-0002";
const char* kAdminKey = "test-admin-key-0123456789";

class FacebookAndTitle : public BackendFixture {
 protected:
  // Always asks for account creation, so NewlyCreated in the reply tells whether the identity was
  // already tied to an account. The InfoRequestParameters are what bring AccountInfo back with the
  // login.
  Reply facebookLogin(const std::string& token) {
    return api->call("LoginWithFacebook", {{"TitleId", "HEARTS"},
                                           {"AccessToken", token},
                                           {"CreateAccount", true},
                                           {"InfoRequestParameters", ApiCaller::payloadRequest()}});
  }
};

TEST_P(FacebookAndTitle, LoginLinkAndFriends) {
  start();
  // CreateAccount is true here as well, so the refusal shows that the token is checked before that
  // flag can matter.
  Reply bad = facebookLogin("not-a-token-of-anyone");
  EXPECT_EQ(bad.errorCode(), 1013);
  EXPECT_EQ(bad.body["error"], "InvalidFacebookToken");

  Reply sam = facebookLogin(kSamToken);
  ASSERT_TRUE(sam.ok()) << sam.body;
  EXPECT_TRUE(sam.data()["NewlyCreated"].get<bool>());
  EXPECT_EQ(sam.data()["InfoResultPayload"]["AccountInfo"]["FacebookInfo"]["FacebookId"], "100000000000002");
  EXPECT_EQ(sam.data()["InfoResultPayload"]["AccountInfo"]["FacebookInfo"]["FullName"], "Sam Tester");
  std::string samTicket = sam.data()["SessionTicket"];
  // The name and avatar are set now because the friend list further down must show them under
  // Alex's friend entry.
  ASSERT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Sam"}}, samTicket).ok());
  ASSERT_TRUE(api->call("UpdateAvatarUrl", {{"ImageUrl", "https://example.org/sam.png"}}, samTicket).ok());

  // A guest links Alex's identity; after that Alex's Facebook login reaches the same account.
  json guest = api->login("alex-device");
  std::string guestTicket = guest["SessionTicket"];
  // The forged token comes first, while the guest has no Facebook identity: the link that succeeds
  // next shows that the failed attempt left the account free.
  EXPECT_EQ(api->call("LinkFacebookAccount", {{"AccessToken", "forged"}}, guestTicket).errorCode(), 1013);
  ASSERT_TRUE(api->call("LinkFacebookAccount", {{"AccessToken", kAlexToken}}, guestTicket).ok());
  // 1011 is for an account that already has a Facebook identity. 1012 below is for an identity
  // that already belongs to a different account.
  EXPECT_EQ(api->call("LinkFacebookAccount", {{"AccessToken", kAlexToken}}, guestTicket).errorCode(), 1011);
  Reply alex = facebookLogin(kAlexToken);
  ASSERT_TRUE(alex.ok());
  EXPECT_FALSE(alex.data()["NewlyCreated"].get<bool>());
  EXPECT_EQ(alex.data()["PlayFabId"], guest["PlayFabId"]);

  // Another guest cannot take Alex's identity, unless it forces the link.
  std::string other = api->login("other-device")["SessionTicket"];
  EXPECT_EQ(api->call("LinkFacebookAccount", {{"AccessToken", kAlexToken}}, other).errorCode(), 1012);

  // Sam is the one entry expected, although Graph lists Kim as Alex's friend too: only friends who
  // have an account here appear, and Kim never logs in during this test.
  Reply friends = api->call(
      "GetFriendsList",
      {{"IncludeFacebookFriends", true}, {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}}}},
      alex.data()["SessionTicket"]);
  ASSERT_TRUE(friends.ok());
  ASSERT_EQ(friends.data()["Friends"].size(), 1u);
  const json& f = friends.data()["Friends"][0];
  EXPECT_EQ(f["FriendPlayFabId"], sam.data()["PlayFabId"]);
  EXPECT_EQ(f["TitleDisplayName"], "Sam");
  EXPECT_EQ(f["Profile"]["DisplayName"], "Sam");
  EXPECT_EQ(f["Profile"]["AvatarUrl"], "https://example.org/sam.png");
  EXPECT_EQ(f["FacebookInfo"]["FacebookId"], "100000000000002");

  ASSERT_TRUE(api->call("LinkFacebookAccount", {{"AccessToken", kAlexToken}, {"ForceLink", true}}, other).ok());
  Reply moved = facebookLogin(kAlexToken);
  EXPECT_NE(moved.data()["PlayFabId"], guest["PlayFabId"]) << "a forced link moves the identity";
}

TEST_P(FacebookAndTitle, AdminChangesTitleDataAndNewsWithoutRestart) {
  start(InProcessBackend::testConfig(), kAdminKey);
  std::string t = api->login("reader")["SessionTicket"];
  httplib::Headers key{{"X-SecretKey", kAdminKey}};
  // Reaches api through the fixture at the time of each call, so the same lambda talks to the new
  // service after the second start().
  auto admin = [&](const std::string& call, const json& body, const httplib::Headers& h) {
    return api->raw("/Admin/" + call, body.dump(), "application/json", h);
  };
  EXPECT_EQ(admin("SetTitleData", {{"Key", "photongameversion"}, {"Value", "9"}}, {}).status, 403);
  EXPECT_EQ(
      admin("SetTitleData", {{"Key", "photongameversion"}, {"Value", "9"}}, {{"X-SecretKey", "wrong"}}).errorCode(),
      1089);
  ASSERT_TRUE(admin("SetTitleData", {{"Key", "photongameversion"}, {"Value", "9"}}, key).ok());
  // Leaving out Value is the way to delete a key; the fresh login below must then lack it.
  ASSERT_TRUE(admin("SetTitleData", {{"Key", "admobpriority"}}, key).ok());  // no value: removed
  Reply news = admin("AddNews", {{"Title", "Weekend bonus"}, {"Body", "Double coins"}}, key);
  ASSERT_TRUE(news.ok());

  // The new values are read through another login on the running service, so they must show up
  // without a second start().
  json payload = api->login("reader")["InfoResultPayload"];
  EXPECT_EQ(payload["TitleData"]["photongameversion"], "9");
  EXPECT_FALSE(payload["TitleData"].contains("admobpriority"));
  Reply latest = api->call("GetTitleNews", {{"Count", 1}}, t);
  ASSERT_EQ(latest.data()["News"].size(), 1u);
  EXPECT_EQ(latest.data()["News"][0]["Title"], "Weekend bonus");
  EXPECT_EQ(latest.data()["News"][0]["Body"], "Double coins");
  // The two items are the one just added and the seeded one, whose id is WELCOME.
  EXPECT_EQ(api->call("GetTitleNews", {{"Count", 10}}, t).data()["News"].size(), 2u);

  // A restart keeps the operators' changes: the file only seeds keys the store does not hold.
  start(InProcessBackend::testConfig(), kAdminKey);
  EXPECT_EQ(api->login("reader")["InfoResultPayload"]["TitleData"]["photongameversion"], "9");
  // The id was handed out before the restart, so the delete also shows that news keeps its ids in
  // the store.
  ASSERT_TRUE(admin("DeleteNews", {{"NewsId", news.data()["NewsId"]}}, key).ok());
  // With the added item gone, asking for one item gives the seeded one again.
  EXPECT_EQ(
      api->call("GetTitleNews", {{"Count", 1}}, api->login("reader")["SessionTicket"]).data()["News"][0]["NewsId"],
      "WELCOME");
}

TEST_P(FacebookAndTitle, AdminSurfaceIsClosedWithoutAKey) {
  // start() without arguments leaves the admin key empty. The request sends an empty X-SecretKey,
  // which a plain comparison would find equal, so an unset key has to close the admin paths
  // instead of matching.
  start();
  Reply r = api->raw("/Admin/SetTitleData", R"({"Key":"k","Value":"v"})", "application/json", {{"X-SecretKey", ""}});
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.errorCode(), 1089);
}

// The Postgres runs are skipped by SetUp when no server can be had, so a run without one still
// covers SQLite.
INSTANTIATE_TEST_SUITE_P(Stores, FacebookAndTitle, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         storeName);

TEST(GraphPaths, ServeTheConfiguredTestUsers) {
  TempDir dir;
  InProcessBackend service({StoreKind::Sqlite, dir.file("data")}, InProcessBackend::testConfig());
  ApiCaller api(service.port());
  Reply me = api.get(std::string("/me?fields=name,picture.width(200).height(200)&access_token=") + kAlexToken);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["id"], "100000000000001");
  EXPECT_EQ(me.body["name"], "Alex Tester");
  EXPECT_EQ(me.body["picture"]["data"]["width"], 200);
  std::string url = me.body["picture"]["data"]["url"];
  // Picture links must point back at this service, whose port is known only at run time. Cutting
  // the prefix off leaves the path that api.get() takes.
  std::string prefix = "http://127.0.0.1:" + std::to_string(service.port());
  ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;

  Reply picture = api.get(url.substr(prefix.size()));
  ASSERT_EQ(picture.status, 200);
  std::string png = picture.body.get<std::string>();
  // Guards the reads below: the last one, be32(20), touches bytes 20 to 23.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Joins four bytes, highest first. The cast to uint8_t matters where char is signed: in 00 00 00
  // C8 the last byte would otherwise widen to a negative number instead of 200.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
  };
  // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4 letters IHDR, so the
  // width lies at 16 and the height at 20.
  EXPECT_EQ(be32(16), 200u);
  EXPECT_EQ(be32(20), 200u);

  // Friends who play are the test users; the ones who can be invited do not play, each with a
  // picture this service serves.
  Reply friends = api.get(std::string("/me/friends?access_token=") + kAlexToken);
  ASSERT_EQ(friends.body["data"].size(), 2u);
  EXPECT_EQ(friends.body["data"][0]["name"], "Sam Tester");
  EXPECT_EQ(friends.body["data"][1]["name"], "Kim Tester");
  Reply invitable = api.get(std::string("/me/invitable_friends?limit=1000&access_token=") + kAlexToken);
  ASSERT_EQ(invitable.body["data"].size(), 3u);
  EXPECT_EQ(invitable.body["data"][0]["id"], "200000000000001");
  EXPECT_EQ(invitable.body["data"][0]["name"], "Robin Invitee");
  for (const auto& row : invitable.body["data"]) {
    EXPECT_NE(row["id"], "100000000000002") << "a friend who plays is not invitable";
    std::string link = row["picture"]["data"]["url"];
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    Reply face = api.get(link.substr(prefix.size()));
    EXPECT_EQ(face.status, 200) << link;
    EXPECT_EQ(face.body.get<std::string>().substr(1, 3), "PNG") << link;
  }

  // Graph reads answer a bad token with status 400 and code 190, unlike the login call above,
  // which uses 1013.
  Reply forged = api.get("/me?fields=name&access_token=forged");
  EXPECT_EQ(forged.status, 400);
  EXPECT_EQ(forged.body["error"]["code"], 190);
  EXPECT_EQ(api.get("/999/picture").status, 404);
}

}  // namespace
}  // namespace backendtest
