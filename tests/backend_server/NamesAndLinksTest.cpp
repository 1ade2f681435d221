// What one player can make others see: display names that look alike are one name, names that hide
// or reorder text are refused, pictures are web addresses or guest avatars only, and links name the
// service's configured address whatever Host a request claims.
#include <memory>
#include <mutex>

#include "BackendFixture.h"
#include "SqliteConnection.h"

namespace backendtest {
namespace {

using nlohmann::json;

class NamesAndLinks : public BackendFixture {
 protected:
  std::string player(const std::string& id) { return api->login(id)["SessionTicket"]; }
  Reply rename(const std::string& ticket, const std::string& name) {
    return api->call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket);
  }
};

TEST_P(NamesAndLinks, NamesThatReadAlikeAreOneName) {
  auto config = InProcessBackend::testConfig();
  config.uniqueDisplayNames = true;
  start(config);
  struct Case {
    const char* what;
    std::string first, kept, second;
  } cases[] = {
      {"case beyond ASCII", "ÄÖÜ-Name", "ÄÖÜ-Name", "äöü-name"},
      {"fullwidth letters fold to plain ones", "Ｈｅａｒｔｙ", "Hearty", "hearty"},
      {"a letter and its decomposed form", "Caf\u00e9 Bob", "Caf\u00e9 Bob", "cafe\u0301 bob"},
      {"sharp s folds to ss", "Straße", "Straße", "STRASSE"},
      {"ligatures and styled letters", "ﬁnn \u2160", "finn I", "FINN i"},
      {"runs of spaces", "Ann  Lee", "Ann  Lee", "ann lee"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string owner = player("owner-" + std::to_string(n)), other = player("other-" + std::to_string(n++));
    Reply set = rename(owner, c.first);
    ASSERT_TRUE(set.ok()) << c.what << ": " << set.body;
    EXPECT_EQ(set.data()["DisplayName"], c.kept) << c.what << ": kept in compatibility form";
    EXPECT_EQ(api->call("GetAccountInfo", json::object(), owner).data()["AccountInfo"]["TitleInfo"]["DisplayName"],
              c.kept)
        << c.what;
    EXPECT_EQ(rename(other, c.second).errorCode(), 1058) << c.what << ": " << c.second << " is taken";
  }
}

TEST_P(NamesAndLinks, NamesThatHideOrReorderTextAreRefused) {
  start();
  std::string t = player("namer");
  ASSERT_TRUE(rename(t, "Plain Name").ok());
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"right-to-left override", "\u202Egnp.exe"},
      {"left-to-right embedding", "Bob\u202Aby"},
      {"isolates", "\u2066Bob\u2069"},
      {"right-to-left mark", "Bob\u200F"},
      {"zero-width space", "Bo\u200Bb"},
      {"zero-width joiner", "Bo\u200Db"},
      {"soft hyphen", "Bo\u00ADb"},
      {"byte order mark", "\uFEFFBob"},
      {"Hangul fillers only", "\u3164\u3164\u3164"},
      {"variation selector", "Bob\uFE0F"},
      {"a blank braille cell", "Bob\u2800\u2800"},
      {"a control character", "Bob\x07"},
      {"a tab", "Bob\tby"},
      {"a line separator", "Bob\u2028by"},
      {"private use", "Bob\uE000"},
      {"an unassigned code point", "Bob\U000E0080"},
      {"an ogham space mark", "Bob\u1680by"},
  };
  for (const auto& c : cases) {
    Reply r = rename(t, c.name);
    EXPECT_EQ(r.status, 400) << c.what;
    EXPECT_EQ(r.errorCode(), 1007) << c.what << ": " << r.body;
    EXPECT_EQ(r.body["error"], "InvalidUsername") << c.what;
    EXPECT_TRUE(r.body["errorDetails"].contains("DisplayName")) << c.what;
  }
  EXPECT_EQ(api->call("GetAccountInfo", json::object(), t).data()["AccountInfo"]["TitleInfo"]["DisplayName"],
            "Plain Name")
      << "a refused name changes nothing";
  EXPECT_EQ(rename(t, "\uFF41b").errorCode(), 1000) << "the length counts the normalised name";
}

TEST_P(NamesAndLinks, PicturesAreWebAddressesOrGuestAvatars) {
  start();
  std::string t = player("painter");
  auto avatar = [&] {
    return api->call("GetAccountInfo", json::object(), t).data()["AccountInfo"]["TitleInfo"]["AvatarUrl"];
  };
  for (const std::string url : {"3", "12", "https://example.org/sam.png", "HTTP://EXAMPLE.ORG/a?b=c&d=%20",
                                "http://127.0.0.1:8085/100/picture?width=50", "https://[::1]:8443/p.png", ""}) {
    EXPECT_TRUE(api->call("UpdateAvatarUrl", {{"ImageUrl", url}}, t).ok()) << url;
    EXPECT_EQ(avatar(), url);
  }
  ASSERT_TRUE(api->call("UpdateAvatarUrl", {{"ImageUrl", "4"}}, t).ok());
  for (const std::string url :
       {"javascript:alert(1)", "JavaScript:alert(1)", " javascript:alert(1)", "file:///etc/passwd", "FILE:///c:/x",
        "data:image/png;base64,AAAA", "ftp://example.org/a.png", "https://good.example@evil.example/a.png", "http://",
        "https://exa mple.org/", "https://example.org/<script>", "https://example.org/\u00e9", "//example.org/a.png",
        "-1", "12345", "3 ", "https://example.org:99999/"}) {
    Reply r = api->call("UpdateAvatarUrl", {{"ImageUrl", url}}, t);
    EXPECT_EQ(r.errorCode(), 1000) << url;
    EXPECT_TRUE(r.body["errorDetails"].contains("ImageUrl")) << url;
  }
  EXPECT_EQ(avatar(), "4") << "a refused address changes nothing";
}

TEST_P(NamesAndLinks, LinksNameTheConfiguredAddressNeverTheHostHeader) {
  const std::string token = "local-test-token-alex-0001";
  const httplib::Headers forged{{"Host", "evil.example:666"}};
  auto links = [&] {
    std::vector<std::string> out;
    out.push_back(api->get("/me?fields=name,picture&access_token=" + token, forged).body["picture"]["data"]["url"]);
    out.push_back(api->get("/100000000000001/picture?redirect=false", forged).body["data"]["url"]);
    out.push_back(
        api->get("/me/invitable_friends?access_token=" + token, forged).body["data"][0]["picture"]["data"]["url"]);
    return out;
  };
  start();
  const std::string own = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
  for (const std::string& link : links()) {
    EXPECT_EQ(link.rfind(own, 0), 0u) << link << ": the address the service listens on, by default";
    EXPECT_EQ(link.find("evil"), std::string::npos) << link;
  }
  auto config = InProcessBackend::testConfig();
  config.publicUrl = "https://cards.example.org";
  start(config);
  for (const std::string& link : links()) EXPECT_EQ(link.rfind("https://cards.example.org/", 0), 0u) << link;
}

INSTANTIATE_TEST_SUITE_P(Stores, NamesAndLinks, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

// A store whose names were reserved while only ASCII letters folded: a restart gives every reserved
// name its key of today, so that the older of two names that now meet keeps it.
TEST(NamesAndLinksUpgrade, ReservedNamesAreKeyedAgain) {
  TempDir dir;
  StoreLocation location{StoreKind::Sqlite, dir.file("data")};
  auto config = InProcessBackend::testConfig();
  config.uniqueDisplayNames = true;
  std::string ticketC;
  {
    InProcessBackend service(location, config);
    ApiCaller api(service.port());
    for (const auto& [id, name] : {std::pair{"old-a", "ÄÖÜ-Name"}, std::pair{"old-b", "Ünïcode Bob"}}) {
      std::string t = api.login(id)["SessionTicket"];
      ASSERT_TRUE(api.call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, t).ok());
    }
  }
  {
    // Back to the keys of the earlier schema: ASCII letters lowered, nothing else. "äöü-name" is a
    // third account's name that did not collide with "ÄÖÜ-name" then.
    backend::SqliteConnection db(dir.file("data") + "/backend.sqlite", "NORMAL", std::make_shared<std::mutex>());
    db.run("UPDATE players SET display_name_key = 'ÄÖÜ-name' WHERE display_name = 'ÄÖÜ-Name'", {});
    db.run("UPDATE players SET display_name_key = 'Ünïcode bob' WHERE display_name = 'Ünïcode Bob'", {});
    db.run(
        "INSERT INTO players(playfab_id, custom_id, display_name, display_name_key, created, first_login, last_login) "
        "VALUES('00000000000000C3', NULL, 'äöü-name', 'äöü-name', 1700000000000, 1700000000000, 1700000000000)",
        {});
    db.run("UPDATE schema_version SET version = 1", {});
  }
  InProcessBackend service(location, config);
  {
    backend::SqliteConnection db(dir.file("data") + "/backend.sqlite", "NORMAL", std::make_shared<std::mutex>());
    backend::SqlRows keys = db.run("SELECT display_name, display_name_key FROM players ORDER BY id", {});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.text(0, 1), "äöü-name");
    EXPECT_EQ(keys.text(1, 1), "ünïcode bob");
    EXPECT_TRUE(keys.isNull(2, 1)) << "the later of two names that now meet reserves nothing";
    EXPECT_EQ(keys.text(2, 0), "äöü-name") << "but keeps its name";
  }
  ApiCaller api(service.port());
  std::string t = api.login("newcomer")["SessionTicket"];
  auto rename = [&](const std::string& name) {
    return api.call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, t).errorCode();
  };
  EXPECT_EQ(rename("äöü-NAME"), 1058) << "the older account keeps the name";
  EXPECT_EQ(rename("ünïcode bob"), 1058);
  ASSERT_TRUE(api.call("UpdateUserTitleDisplayName", {{"DisplayName", "Fresh Name"}}, t).ok());
}

}  // namespace
}  // namespace backendtest
