// The real hearts-backend binary: app requests and photos posted to its Graph stand-in, read back
// through the admin surface, and a leaderboard reset made by hand.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "RawConnection.h"
#include "TempDir.h"

namespace backendtest {
namespace {

using nlohmann::json;

// Handed to the process through its environment in startService() and sent back as X-SecretKey by
// admin(); the two must stay equal.
const char* kAdminKey = "graph-posts-admin-key-0123456789";
const char* kAlexToken = "local-test-token-alex-0001";
const char* kForm = "application/x-www-form-urlencoded";
// Ids are kept as text because the service takes them only as strings: the refused cases below
// include the same id written as a JSON number.
const std::string kSam = "100000000000002", kRobin = "200000000000001", kJordan = "200000000000002";
const std::string kMorgan = "200000000000004";  // Sam's friend who does not play, not Alex's

// One of the two ways a token travels here; the other is the access_token query parameter.
httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// A PNG header of the given size; the stand-in checks the signature and the IHDR chunk.
std::string png(uint32_t width, uint32_t height) {
  std::string p = "\x89PNG\r\n\x1a\n";
  // The length 8 must be given, since the literal starts with a zero byte and would otherwise end
  // there as an empty string. The bytes are the chunk length 13 and the name IHDR.
  p += std::string("\0\0\0\x0dIHDR", 8);
  // PNG stores sizes with the highest byte first: 1280 becomes 00 00 05 00 and 720 becomes 00 00
  // 02 D0.
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) p += static_cast<char>((v >> shift) & 0xff);
  // Bit depth 8 and colour type 2 complete the 13 bytes of IHDR. Four zeros stand in the place of
  // the checksum and filler follows, so the result serves a header check but is no picture that a
  // decoder could show.
  p += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0') + std::string(64, 'x');
  return p;
}

// Each part is name, file name and value. An empty file name makes a plain form field, without the
// filename attribute and the image content type. The boundary must not occur within a value, or
// the part would end early there.
std::string multipart(const std::string& boundary, const std::vector<std::array<std::string, 3>>& parts) {
  std::string body;
  for (const auto& [name, fileName, value] : parts) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (!fileName.empty()) body += "; filename=\"" + fileName + "\"\r\nContent-Type: image/png";
    body += "\r\n\r\n" + value + "\r\n";
  }
  return body + "--" + boundary + "--\r\n";
}

// Each test gets its own process over its own directory, so what one test records cannot appear in
// another.
class GraphPosts : public ::testing::Test {
 protected:
  void SetUp() override { startService(); }
  // Also serves as a restart in mid-test. The old client and process are let go before the new
  // process opens the same data directory, and the configuration is written only once, so both
  // runs read the same one. The client is made anew because it is bound to the port of its
  // process.
  void startService() {
    api.reset();
    service.reset();
    if (config.empty()) config = writeConfigFile(dir);
    service = std::make_unique<BackendProcess>(
        std::vector<std::string>{"--data-dir", dir.file("data"), "--config", config, "--quiet"}, dir.path(),
        dir.file("service.log"), std::vector<std::string>{std::string("HEARTS_BACKEND_ADMIN_KEY=") + kAdminKey});
    api = std::make_unique<ApiCaller>(service->port());
  }
  // Tests pass another key only to see it refused; an empty one still sends the header, with no
  // value.
  Reply admin(const std::string& call, const json& body = json::object(), const std::string& key = kAdminKey) {
    return api->raw("/Admin/" + call, body.dump(), "application/json", {{"X-SecretKey", key}});
  }
  // A failed read yields an empty array, but the EXPECT has failed the test by then, so a caller
  // that expects no requests cannot pass by mistake. ASSERT is not possible here because the
  // function returns a value.
  json recordedRequests() {
    Reply r = admin("GetRecordedAppRequests");
    EXPECT_TRUE(r.ok()) << r.body.dump();
    return r.ok() ? r.data()["AppRequests"] : json::array();
  }

  // Declared first so that it is destroyed last, after the process object that works in this
  // directory.
  TempDir dir;
  std::string config;
  std::unique_ptr<BackendProcess> service;
  std::unique_ptr<ApiCaller> api;
};

TEST_F(GraphPosts, AppRequestsToFriendsAreAnsweredAsGraphAndRecorded) {
  // In a form body a plus sign stands for a space and %2C for a comma, so the record below must
  // read "Come Play Hearts with me" and hold two recipients.
  Reply form = api->raw("/me/apprequests",
                        "message=Come+Play+Hearts+with+me&to=" + kSam + "%2C" + kRobin + "&title=Hearts&data=t1", kForm,
                        bearer(kAlexToken));
  ASSERT_EQ(form.status, 200) << form.body.dump();
  EXPECT_TRUE(form.body["request"].is_string());
  EXPECT_EQ(form.body["to"], json::array({kSam, kRobin}));
  // The same as JSON, through the versioned path, with the token in the query; an id named twice counts once.
  Reply list = api->raw("/v19.0/me/apprequests?access_token=" + std::string(kAlexToken),
                        json{{"message", "Again"}, {"to", {kJordan, kJordan}}}.dump(), "application/json");
  ASSERT_EQ(list.status, 200) << list.body.dump();
  EXPECT_EQ(list.body["to"], json::array({kJordan}));
  EXPECT_NE(list.body["request"], form.body["request"]);

  // Records come back in the order they were posted: the form is at 0 and the JSON request at 1.
  json recorded = recordedRequests();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0]["RequestId"], form.body["request"]);
  // The body names no sender, so this id comes from the token.
  EXPECT_EQ(recorded[0]["From"], "100000000000001");
  EXPECT_EQ(recorded[0]["To"], json::array({kSam, kRobin}));
  EXPECT_EQ(recorded[0]["Message"], "Come Play Hearts with me");
  EXPECT_EQ(recorded[0]["Title"], "Hearts");
  EXPECT_EQ(recorded[0]["Data"], "t1");
  EXPECT_EQ(recorded[1]["Message"], "Again");
  // The filter goes by sender. Sam received the first request, so an empty list proves that
  // recipients are not matched.
  Reply samsOnly = admin("GetRecordedAppRequests", {{"FacebookId", kSam}});
  ASSERT_TRUE(samsOnly.ok());
  EXPECT_TRUE(samsOnly.data()["AppRequests"].empty()) << "Sam sent nothing";
  EXPECT_EQ(admin("GetRecordedAppRequests", json::object(), "wrong-key-wrong-key-0000").status, 403);
}

TEST_F(GraphPosts, AppRequestsThatCannotBeSentAreRefusedAndNotRecorded) {
  // One id over the limit of 5000, and all of them the same: repeats are therefore counted before
  // they are merged. The body comes to about 90,000 bytes, small enough not to run into the 413
  // case.
  std::string many = "to=";
  for (int i = 0; i < 5001; ++i) many += (i ? "%2C" : "") + kRobin;
  // Code 190 stands for a missing or bad token and 100 for a request that cannot be accepted. The
  // last case has a status of its own: its 300,000 filler bytes are far below what the next test
  // shows being let in for a versioned app-request path, so this handler keeps a tighter bound.
  struct Case {
    const char* why;
    std::string token, contentType, body;
    int status, code;
  } cases[] = {
      {"no token", "", kForm, "message=m&to=" + kSam, 400, 190},
      {"a forged token", "forged-token-forged-token", kForm, "message=m&to=" + kSam, 400, 190},
      {"a stranger", kAlexToken, kForm, "message=m&to=999", 400, 100},
      {"someone else's invitable friend", kAlexToken, kForm, "message=m&to=" + kSam + "%2C" + kMorgan, 400, 100},
      {"no message", kAlexToken, kForm, "to=" + kSam, 400, 100},
      {"no recipients", kAlexToken, kForm, "message=m", 400, 100},
      {"an empty recipient", kAlexToken, kForm, "message=m&to=" + kSam + "%2C", 400, 100},
      {"more than 5000 recipients", kAlexToken, kForm, "message=m&" + many, 400, 100},
      {"recipients as a number", kAlexToken, "application/json", R"({"message":"m","to":100000000000002})", 400, 100},
      {"a recipient as a number", kAlexToken, "application/json", R"({"message":"m","to":[100000000000002]})", 400,
       100},
      {"a message as a number", kAlexToken, "application/json", R"({"message":5,"to":"100000000000002"})", 400, 100},
      {"a JSON array", kAlexToken, "application/json", "[]", 400, 100},
      {"plain text", kAlexToken, "text/plain", "message=m&to=" + kSam, 400, 100},
      {"data longer than Graph keeps", kAlexToken, kForm, "message=m&to=" + kSam + "&data=" + std::string(300, 'd'),
       400, 100},
      {"a body past the request bound", kAlexToken, kForm, "message=m&to=" + kSam + "&pad=" + std::string(300000, 'p'),
       413, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Reply r =
        api->raw("/me/apprequests", c.body, c.contentType, c.token.empty() ? httplib::Headers{} : bearer(c.token));
    EXPECT_EQ(r.status, c.status);
    // Must come before the lookups below, which would throw on a reply without an error object. A
    // failure here ends the whole test, not just this case.
    ASSERT_TRUE(r.body.contains("error")) << r.body.dump();
    EXPECT_EQ(r.body["error"]["code"], c.code);
    EXPECT_FALSE(r.body["error"]["message"].get<std::string>().empty());
  }
  // Asked once after the loop, so it covers the cases together.
  EXPECT_TRUE(recordedRequests().empty()) << "nothing refused is recorded";
}

TEST_F(GraphPosts, OnlyGraphPostsMayCarryLargeBodies) {
  // Builds a header alone. With Expect: 100-continue the service has to decide from the path and
  // Content-Length, before any body is sent, so megabyte sizes are tested without sending them.
  auto head = [](const std::string& path, size_t length) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: " + kForm +
           "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  };
  // 100 means that the service would read the body, 413 that it will not. 4194305 is one byte more
  // than 4 MiB (4 * 1024 * 1024 = 4194304).
  struct Case {
    const char* why;
    std::string path;
    size_t length;
    int status;
  } cases[] = {
      {"a screenshot's size to the photos path", "/me/photos", 3000000, 100},
      {"the same to a versioned app-request path", "/v19.0/me/apprequests", 3000000, 100},
      {"past the bound for Graph posts", "/me/photos", 4194305, 413},
      {"a backend call keeps its own bound", "/Client/GetTitleData", 70000, 413},
      {"a Graph read keeps it too", "/me/friends", 70000, 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case needs a connection of its own: the announced body never follows, so nothing else
    // could be sent on the old one.
    RawConnection connection(service->port());
    ASSERT_TRUE(connection.send(head(c.path, c.length)));
    EXPECT_EQ(statusOf(connection.receive(10)), c.status);
  }
}

TEST_F(GraphPosts, PhotosArePostedAsMultipartAndRecorded) {
  const std::string boundary = "b0undary-123";
  const std::string type = "multipart/form-data; boundary=" + boundary;
  Reply ok = api->raw("/me/photos",
                      multipart(boundary, {{"image", "ScreenShot.png", png(1280, 720)},
                                           {"message", "", "Friends Check this new game out https://example.org/x"}}),
                      type, bearer(kAlexToken));
  ASSERT_EQ(ok.status, 200) << ok.body.dump();
  EXPECT_TRUE(ok.body["id"].is_string());
  // The post id is the sender's id and the photo id joined by an underscore; a photo id of 5 would
  // give 100000000000001_5.
  EXPECT_EQ(ok.body["post_id"], "100000000000001_" + ok.body["id"].get<std::string>());

  // The codes separate three failures: 190 for the token, 100 for a form that cannot be read or
  // has no file, 324 for a file that is no PNG. The cut at 60 bytes falls right after the field
  // name in the first part's header, so neither the file nor the closing boundary is there.
  struct Case {
    const char* why;
    std::string token, contentType, body;
    int code;
  } refused[] = {
      {"no token", "", type, multipart(boundary, {{"image", "a.png", png(2, 2)}}), 190},
      {"not multipart", kAlexToken, kForm, "image=x", 100},
      {"no file part", kAlexToken, type, multipart(boundary, {{"message", "", "hi"}}), 100},
      {"not a PNG", kAlexToken, type, multipart(boundary, {{"image", "a.png", "GIF89a not a png at all.........."}}),
       324},
      {"a cut-off body", kAlexToken, type, multipart(boundary, {{"image", "a.png", png(2, 2)}}).substr(0, 60), 100},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.why);
    Reply r = api->raw("/me/photos", c.body, c.contentType, c.token.empty() ? httplib::Headers{} : bearer(c.token));
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body["error"]["code"], c.code) << r.body.dump();
  }
  Reply photos = admin("GetRecordedPhotos");
  ASSERT_TRUE(photos.ok());
  // Only the first post may be on record; the refused ones must leave nothing behind.
  ASSERT_EQ(photos.data()["Photos"].size(), 1u);
  const json& p = photos.data()["Photos"][0];
  EXPECT_EQ(p["PhotoId"], ok.body["id"]);
  EXPECT_EQ(p["From"], "100000000000001");
  EXPECT_EQ(p["FileName"], "ScreenShot.png");
  // The size is not sent as a field, so it has to come from the IHDR bytes that png() wrote.
  EXPECT_EQ(p["Width"], 1280);
  EXPECT_EQ(p["Height"], 720);
  EXPECT_EQ(p["Message"], "Friends Check this new game out https://example.org/x");
}

TEST_F(GraphPosts, AStatisticResetByHandEmptiesItsLeaderboardAndSurvivesARestart) {
  std::string ticket = api->login("weekly-player")["SessionTicket"];
  // Gives both statistics the same value, so that the high score board can show that a reset
  // touches only the named one. A failed ASSERT in here leaves the lambda, not the test.
  auto submit = [&](int value) {
    Reply r = api->call("UpdatePlayerStatistics",
                        {{"Statistics",
                          {{{"StatisticName", "WeeklyLeaderboard"}, {"Value", value}},
                           {{"StatisticName", "HighScoreLeaderboard"}, {"Value", value}}}}},
                        ticket);
    ASSERT_TRUE(r.ok()) << r.body.dump();
  };
  // Captures ticket by reference, so after the restart it uses the ticket of the new login. The
  // data is returned as a copy and outlives the reply.
  auto board = [&](const char* name) {
    Reply r = api->call("GetLeaderboard", {{"StatisticName", name}, {"MaxResultsCount", 10}}, ticket);
    EXPECT_TRUE(r.ok()) << r.body.dump();
    return r.data();
  };
  submit(7);
  json before = board("WeeklyLeaderboard");
  ASSERT_EQ(before["Leaderboard"].size(), 1u);

  Reply reset = admin("IncrementPlayerStatisticVersion", {{"StatisticName", "WeeklyLeaderboard"}});
  ASSERT_TRUE(reset.ok()) << reset.body.dump();
  EXPECT_EQ(reset.data()["StatisticVersion"]["StatisticName"], "WeeklyLeaderboard");
  // A reset deletes by moving on: the version goes up by one, for example from 0 to 1, and the
  // board and the player's statistics then show the new version, which has no values yet.
  EXPECT_EQ(reset.data()["StatisticVersion"]["Version"], before["Version"].get<int64_t>() + 1);
  json after = board("WeeklyLeaderboard");
  EXPECT_TRUE(after["Leaderboard"].empty()) << "the weekly tab starts empty";
  EXPECT_EQ(after["Version"], reset.data()["StatisticVersion"]["Version"]);
  EXPECT_EQ(board("HighScoreLeaderboard")["Leaderboard"].size(), 1u) << "the other statistic is untouched";
  Reply stats = api->call("GetPlayerStatistics", {{"StatisticNames", {"WeeklyLeaderboard"}}}, ticket);
  ASSERT_TRUE(stats.ok());
  EXPECT_TRUE(stats.data()["Statistics"].empty()) << "the player's weekly value belongs to the old version";

  // Same data directory, new process: whatever was held only in memory is gone, so the board stays
  // empty only if the reset was stored.
  startService();
  ticket = api->login("weekly-player")["SessionTicket"];
  EXPECT_TRUE(board("WeeklyLeaderboard")["Leaderboard"].empty()) << "the reset outlives the process";
  // 3 differs from the earlier 7, so the value read back cannot be left over from before the
  // reset.
  submit(3);
  json fresh = board("WeeklyLeaderboard");
  EXPECT_EQ(fresh["Version"], reset.data()["StatisticVersion"]["Version"]);
  ASSERT_EQ(fresh["Leaderboard"].size(), 1u);
  EXPECT_EQ(fresh["Leaderboard"][0]["StatValue"], 3);

  // 1195 answers a well-formed name that no statistic has, 1000 a name that is missing or not a
  // string.
  EXPECT_EQ(admin("IncrementPlayerStatisticVersion", {{"StatisticName", "NoSuchBoard"}}).errorCode(), 1195);
  EXPECT_EQ(admin("IncrementPlayerStatisticVersion").errorCode(), 1000);
  EXPECT_EQ(admin("IncrementPlayerStatisticVersion", {{"StatisticName", 5}}).errorCode(), 1000);
  EXPECT_EQ(admin("IncrementPlayerStatisticVersion", {{"StatisticName", "WeeklyLeaderboard"}}, "").status, 403);
}

}  // namespace
}  // namespace backendtest
