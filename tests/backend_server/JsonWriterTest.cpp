// The text the login answer is written as, against nlohmann's dump of the same values: the bytes on
// the wire must not change with the way the answer is made.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>

#include "BackendFixture.h"
#include "JsonWriter.h"
#include "PlayerJson.h"

namespace backendtest {
namespace {

using backend::JsonWriter;
using backend::PlayerJson;
using nlohmann::json;

std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

TEST(JsonWriter, StringsAreEscapedAsNlohmannDoes) {
  const std::string cases[] = {
      "",
      "plain",
      "quote \" and backslash \\ and slash /",
      std::string("nul \0 inside", 12),
      "\b\f\n\r\t\x01\x1f\x7f",
      "Dame de Pique \xE2\x99\xA0 \xC3\xA9t\xC3\xA9 \xF0\x9F\x83\x8F",  // 2-, 3- and 4-byte characters
      "\xED\x9F\xBF \xEF\xBF\xBF \xF4\x8F\xBF\xBF",                     // the largest of each form
      // Not UTF-8: a lone continuation, an overlong '/', a surrogate, past U+10FFFF, cut short.
      "a\x80z",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "tail \xE2\x99",
      "\xFF\xFE mixed \xC3\xA9",
  };
  for (const auto& text : cases) {
    std::string out;
    JsonWriter::appendString(out, text);
    EXPECT_EQ(out, dumped(json(text))) << testing::PrintToString(text);
  }
}

TEST(JsonWriter, NestedValuesMatchTheTree) {
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("a").beginArray().value(int64_t(0)).value(int64_t(-1)).value(INT64_MIN).value(INT64_MAX);
  w.emptyObject().emptyArray().beginObject().key("x").value(true).key("y").value(false).endObject().endArray();
  w.key("b\"").value("v").key("c").emptyObject().key("d").value(7).endObject();
  json tree{{"a", {0, -1, INT64_MIN, INT64_MAX, json::object(), json::array(), {{"x", true}, {"y", false}}}},
            {"b\"", "v"},
            {"c", json::object()},
            {"d", 7}};
  EXPECT_EQ(out, dumped(tree));
}

backend::PlayerRecord tricky(bool withIdentities, const std::string& displayName) {
  backend::PlayerRecord p;
  p.id = 3;
  p.playFabId = "0123456789ABCDEF";
  if (withIdentities) {
    p.customId = "device \"7\" \\ \n";
    p.facebookId = "1000";
    p.facebookName = "Zo\xC3\xAB \x01 O'Neil";
  }
  p.displayName = displayName;
  p.avatarUrl = "https://pictures.example/a?b=\"c\"";
  p.created = 1766000000123;
  p.firstLogin = 1766000000456;
  p.lastLogin = 1766700000789;
  p.banned = withIdentities;
  return p;
}

// The writers beside the trees they stand in for, over every branch of each shape.
TEST(JsonWriter, PlayerShapesMatchTheirTrees) {
  for (bool identities : {false, true})
    for (const std::string& name : {std::string(), std::string("\xE2\x99\xA5 \"Queen\" \\ \t")}) {
      backend::PlayerRecord p = tricky(identities, name);
      for (bool self : {false, true}) {
        std::string out;
        JsonWriter w(out);
        PlayerJson::accountInfo(w, p, self);
        EXPECT_EQ(out, dumped(PlayerJson::accountInfo(p, self))) << identities << self << name;
      }
      for (int shown = 0; shown < 16; ++shown) {
        json constraints{{"ShowDisplayName", (shown & 1) != 0},
                         {"ShowAvatarUrl", (shown & 2) != 0},
                         {"ShowCreated", (shown & 4) != 0},
                         {"ShowLastLogin", shown & 8 ? json(true) : json("yes")}};
        std::string out;
        JsonWriter w(out);
        PlayerJson::profile(w, p, constraints, "HE\"ARTS");
        EXPECT_EQ(out, dumped(PlayerJson::profile(p, constraints, "HE\"ARTS"))) << shown << name;
      }
    }
  std::vector<backend::UserDataRecord> rows = {{"zeta", "1", true, 5},
                                               {"Alpha", "a\"b\\c\nd", false, 6},
                                               {"\xC3\xA9t\xC3\xA9", "", true, 7},
                                               {"alpha", "x", false, 8}};
  std::vector<const backend::UserDataRecord*> unsorted;
  for (const auto& r : rows) unsorted.push_back(&r);
  std::string out;
  JsonWriter w(out);
  PlayerJson::userData(w, unsorted);
  EXPECT_EQ(out, dumped(PlayerJson::userData(rows)));
}

class LoginAnswer : public BackendFixture {};

// The whole answer of a real login, with awkward text in every part the store feeds it: it must be
// exactly what nlohmann writes for the values it holds, and hold the values that were stored.
TEST_P(LoginAnswer, IsTheDumpOfItsValues) {
  backend::TitleConfig config = InProcessBackend::testConfig();
  config.titleData["quote\"key"] = "value with \\ and \"quotes\" and \x01\x1f";
  config.titleData["\xC3\xA9t\xC3\xA9"] = "\xF0\x9F\x83\x8F";
  config.currencies.insert(config.currencies.begin(), backend::CurrencyConfig{"ZZ", 5});
  config.currencies.push_back(backend::CurrencyConfig{"AB", 0});
  start(config);
  json first = api->login("device \"one\" \\ \xC3\xA9");
  std::string ticket = first["SessionTicket"];
  const std::map<std::string, std::string> data = {{"b\"key", "line\nbreak\ttab\x02"},
                                                   {"A\\key", "\xE2\x99\xA0\xE2\x99\xA5"},
                                                   {"\xC3\xA9", "{\"looks\":\"like json\"}"}};
  ASSERT_TRUE(api->call("UpdateUserData", {{"Data", data}}, ticket).ok());
  ASSERT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", "Dame \xC3\xA9 \"Pique\""}}, ticket).ok());
  ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", -12}}}}}, ticket)
                  .ok());

  json request = ApiCaller::payloadRequest();
  for (const json& asked : {request, json{{"GetUserInventory", true},
                                          {"GetUserReadOnlyData", true},
                                          {"GetCharacterInventories", true},
                                          {"GetCharacterList", true},
                                          {"GetTitleData", true},
                                          {"TitleDataKeys", {"quote\"key"}},
                                          {"GetUserData", true},
                                          {"UserDataKeys", {"A\\key", "missing"}},
                                          {"GetPlayerProfile", true},
                                          {"GetPlayerStatistics", true},
                                          {"PlayerStatisticNames", {"Other"}}}}) {
    Reply r = api->call(
        "LoginWithCustomID",
        {{"TitleId", "HEARTS"}, {"CustomId", "device \"one\" \\ \xC3\xA9"}, {"InfoRequestParameters", asked}});
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(r.text, dumped(r.body));
    const json& payload = r.data()["InfoResultPayload"];
    if (asked == request) {
      for (const auto& [key, value] : data) EXPECT_EQ(payload["UserData"][key]["Value"], value) << key;
      for (const auto& [key, value] : config.titleData) EXPECT_EQ(payload["TitleData"][key], value) << key;
      EXPECT_EQ(payload["UserVirtualCurrency"], (json{{"AB", 0}, {"CN", 1000}, {"ZZ", 5}}));
      EXPECT_EQ(payload["PlayerProfile"]["DisplayName"], "Dame \xC3\xA9 \"Pique\"");
      EXPECT_EQ(payload["AccountInfo"]["CustomIdInfo"]["CustomId"], "device \"one\" \\ \xC3\xA9");
      EXPECT_EQ(payload["PlayerStatistics"][0]["Value"], -12);
    } else {
      EXPECT_EQ(payload["TitleData"].size(), 1u);
      EXPECT_EQ(payload["UserData"].size(), 1u);
      EXPECT_TRUE(payload["PlayerStatistics"].empty());
      EXPECT_EQ(payload["UserReadOnlyDataVersion"], 0);
      EXPECT_TRUE(payload["CharacterList"].is_array());
    }
  }
  // A bad member is refused before anything is answered, the first in the order of the checks.
  Reply bad = api->call(
      "LoginWithCustomID",
      {{"TitleId", "HEARTS"},
       {"CustomId", "device \"one\" \\ \xC3\xA9"},
       {"InfoRequestParameters",
        {{"GetTitleData", true}, {"TitleDataKeys", 3}, {"GetPlayerStatistics", true}, {"PlayerStatisticNames", "x"}}}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_NE(bad.body.dump().find("TitleDataKeys"), std::string::npos) << bad.text;
}

INSTANTIATE_TEST_SUITE_P(Stores, LoginAnswer, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace backendtest
