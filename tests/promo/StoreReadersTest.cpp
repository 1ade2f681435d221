// The two store readers of the more-games catalogue against pages and answers shaped as the
// stores' own, served on loopback: what they read, what they refuse, the settings file's order and
// the icon cache.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "CatalogueFixture.h"
#include "FixtureServer.h"
#include "promo/MG_AdditionSettings.h"
#include "promo/MG_GooglePlayStore.h"
#include "promo/MG_Itunes.h"
#include "promo/MG_LocalCache.h"

using namespace hearts;

namespace {

// A developer page as the Android store lays one out: a card per app with its cover in two sizes
// and a title link to its details page.
std::string developerPage(const std::vector<std::pair<std::string, std::string>>& apps) {
  // Covers are passed without a size, and the page adds =w340 and =w170. The reader asks for
  // =w160, which is in no page, so a test can tell that it puts its own size in place of the one
  // written.
  std::string html =
      "<!doctype html><html><head><title>Hearts Table Games - Android Apps</title></head><body>"
      "<div class=\"cluster-heading\"><h2>Hearts Table Games</h2></div><div class=\"card-list\">";
  for (const auto& [id, cover] : apps)
    html +=
        "<div class=\"card no-rationale square-cover apps small\"><div class=\"card-content\">"
        "<div class=\"cover\"><div class=\"cover-inner-align\"><img class=\"cover-image\" data-cover-large=\"" +
        cover + "=w340\" data-cover-small=\"" + cover +
        "=w170\" alt=\"Cover art\"></div></div><div class=\"details\">"
        "<a class=\"title\" href=\"/store/apps/details?id=" +
        id + "\" title=\"" + id + "\" aria-hidden=\"true\" tabindex=\"-1\">" + id +
        "</a><div class=\"subtitle-container\"><a class=\"subtitle\">Hearts Table Games</a></div></div></div></div>";
  // This ending is 20 characters long, and the test of pages that end early cuts off exactly that
  // many. A change here needs the same change there.
  return html + "</div></body></html>";
}

// A lookup answer as the iOS store gives one: the artist's record first, then its apps.
nlohmann::json lookupAnswer(const FixtureServer& s, int apps) {
  // The artist takes index 0, so app i is at results[i + 1] and its store address ends in 1000 +
  // i: the second app is results[2] with id1001.
  nlohmann::json results = nlohmann::json::array();
  results.push_back({{"wrapperType", "artist"},
                     {"artistType", "Software Artist"},
                     {"artistName", "Hearts Table Games"},
                     {"artistId", 1234567890}});
  for (int i = 0; i < apps; ++i) {
    // Past the end of the art list the names start over, and with them the bundle ids, so ask for
    // no more apps than there is art when the ids must differ.
    std::string art = kArt[static_cast<size_t>(i) % kArt.size()];
    results.push_back({{"wrapperType", "software"},
                       {"kind", "software"},
                       {"trackName", art},
                       {"bundleId", "org.example." + art},
                       {"trackViewUrl", "https://apps.example.org/app/" + art + "/id" + std::to_string(1000 + i)},
                       {"artworkUrl60", s.url("art/" + art + "/60x60bb.png")},
                       {"artworkUrl100", s.url("art/" + art + "/100x100bb.png")},
                       {"price", 0.0}});
  }
  // The count takes in the artist's record, so three apps are announced as four results.
  return {{"resultCount", results.size()}, {"results", results}};
}

class StoreReaders : public CatalogueFixture {
 protected:
  // The icons of every app of the art list at both the iOS and the Android addresses.
  void serveIcons() {
    // Only the 160 sizes are served. The pages and answers name other sizes, so an icon that loads
    // proves that the reader rewrote its address.
    for (const std::string& a : kArt) {
      server.put("/art/" + a + "/160x160bb.png", art(a), "image/png");
      server.put("/cover/" + a + "=w160", art(a), "image/png");
    }
  }
  // The extra set-up runs last and can therefore override the host and the id. It is checked first
  // because calling an empty std::function throws.
  MG_Itunes* itunes(std::function<void(MG_Itunes&)> more = nullptr) {
    return reader<MG_Itunes>([&](MG_Itunes& r) {
      r.StoreHost = server.base();
      r.DeveloperID = "1234567890";
      if (more) more(r);
    });
  }
  FixtureServer server;
};

TEST_F(StoreReaders, TheAndroidPageGivesAtMostLimitAppsWithTheirCoversAndDetailsLinks) {
  serveIcons();
  std::vector<std::pair<std::string, std::string>> apps;
  // Two apps more than the reader's limit. The ids are numbered, so all twelve differ even where
  // the art repeats, and nothing but the limit can bring them down to ten.
  for (int i = 0; i < 12; ++i) {
    std::string a = kArt[static_cast<size_t>(i) % kArt.size()];
    // The first cover is scheme-relative, as the store writes them; the others are whole addresses.
    const std::string host = server.base().substr(5, server.base().size() - 6);  // "//127.0.0.1:port"
    std::string cover = (i == 0 ? host : "http:" + host) + "/cover/" + a;
    apps.push_back({"org.example.game" + std::to_string(i), cover});
  }
  server.put("/store/apps/dev", developerPage(apps), "text/html; charset=utf-8");
  auto* r = reader<MG_GooglePlayStore>([&](MG_GooglePlayStore& g) {
    g.StoreHost = server.base();
    g.DeveloperID = "Hearts+Table+Games";
  });
  ASSERT_TRUE(readAndLoaded());
  EXPECT_TRUE(lastRead);
  // A plus in a query stands for a blank. The name arrives with blanks, so the reader sent the id
  // as it was written: an escaped plus would have come back as a plus.
  EXPECT_EQ(server.param("/store/apps/dev", "id"), "Hearts Table Games");
  const MG_Data& d = r->data();
  ASSERT_EQ(d.IconsPath.size(), 10u) << "Limit apps of the twelve";
  // The address without a scheme has been given http:, and both this one and the next end in the
  // size asked for instead of one from the page.
  EXPECT_EQ(d.IconsPath[0].second, "http:" + apps[0].second + "=w160");
  EXPECT_EQ(d.IconsPath[1].second, apps[1].second + "=w160");
  // The link is built from the app's id on the store's fixed base, not on StoreHost, so a player
  // is sent to the real store even when the page came from elsewhere.
  EXPECT_EQ(*MG_Data::find(d.GameStoreLink, "org.example.game3"),
            std::string(MG_GooglePlayStore::BaseGooglePlayStoreLink) + "org.example.game3");
  EXPECT_EQ(icons.size(), 10u) << "every cover loaded";
  EXPECT_FALSE(r->inProcess);
}

// Finding no apps is still a finished and successful read. What matters is that the reader reports
// back and does not stay in process when a piece of text it looks for is missing.
TEST_F(StoreReaders, AnAndroidPageThatEndsEarlyStillCompletesTheRead) {
  const std::string cover = server.base() + "cover/spades_night";
  const std::string good = developerPage({{"org.example.first", cover}});
  // The third page is the good one without its ending, followed by a second cover whose link
  // breaks off inside the id. The first app is complete and counts, the cut one does not, which
  // makes one app. A null logLine means that no message is checked.
  struct Case {
    const char* what;
    std::string page;
    size_t apps;
    const char* logLine;
  } cases[] = {
      {"a page with no apps", "<html><body><div class=\"empty\">No results</div></body></html>", 0, "lists no apps"},
      {"a cover with no size after it", "<html><body><img data-cover-small=\"" + cover + "\"></body></html>", 0,
       "lists no apps"},
      {"an app link with no closing quote",
       good.substr(0, good.size() - 20) + "<img data-cover-small=\"" + cover +
           "=w170\"><a class=\"title\" href=\"/store/apps/details?id=org.example.cut",
       1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.put("/store/apps/dev", c.page, "text/html");
    log.clear();
    // The wait below ends as soon as this count is above zero, so a count left by the case before
    // would end it at once.
    reads = 0;
    auto* r = reader<MG_GooglePlayStore>([&](MG_GooglePlayStore& g) {
      g.StoreHost = server.base();
      // The covers are not served in this test, so the reader stops at the catalogue and the wait
      // is for the read alone.
      g.AutoLoadIcons = false;
    });
    ASSERT_TRUE(runUntilReal([&] { return reads > 0; }));
    EXPECT_TRUE(lastRead);
    EXPECT_FALSE(r->inProcess);
    EXPECT_EQ(r->data().IconsPath.size(), c.apps);
    if (c.logLine) {
      EXPECT_TRUE(logged(c.logLine));
    }
    r->node()->destroy();
    frames(1);
    // Without this, the app kept by one case could turn up in a case that expects none.
    engine::Preferences::instance().deleteAll();
  }
}

TEST_F(StoreReaders, TheIosLookupGivesItsAppsWithIconsOfTheAskedSize) {
  serveIcons();
  // The answer is labelled as script and not as JSON, and the reader has to take it by its
  // content.
  server.put("/lookup", lookupAnswer(server, 3).dump(), "text/javascript; charset=utf-8");
  auto* r = itunes();
  ASSERT_TRUE(readAndLoaded());
  EXPECT_TRUE(lastRead);
  EXPECT_EQ(server.param("/lookup", "id"), "1234567890");
  EXPECT_EQ(server.param("/lookup", "entity"), "software");
  // The test sets no limit, so this is the reader's own default.
  EXPECT_EQ(server.param("/lookup", "limit"), "10");
  const MG_Data& d = r->data();
  EXPECT_EQ(ids(d.IconsPath), (std::vector<std::string>{"org.example.spades_night", "org.example.gin_rummy_lounge",
                                                        "org.example.solitaire_garden"}))
      << "the artist's record has no bundle id and is passed by";
  // The answer offers 60x60bb and 100x100bb. The size in the file name has been replaced to give
  // the address of the 160 icon.
  EXPECT_EQ(d.IconsPath[0].second, server.url("art/spades_night/160x160bb.png"));
  EXPECT_EQ(*MG_Data::find(d.GameStoreLink, "org.example.gin_rummy_lounge"),
            "https://apps.example.org/app/gin_rummy_lounge/id1001");
  EXPECT_EQ(d.GameName.at("org.example.solitaire_garden"), "solitaire_garden");
  EXPECT_EQ(icons.size(), 3u);
  // The links are announced in the same order as the icons, so entries of the two lists can be
  // paired by position.
  EXPECT_EQ(ids(links), ids(d.IconsPath));
}

// A bad record costs only its own app, while an answer that cannot be used at all fails the read.
// In both cases the app that was in the cache beforehand must survive with its icon.
TEST_F(StoreReaders, BadAnswersAreRefusedWithADiagnosticAndKeepTheCachedCatalogue) {
  serveIcons();
  nlohmann::json wrongTypes = lookupAnswer(server, 3);
  // Index 0 is the artist, so these two are the second and third apps, Gin Rummy Lounge and
  // Solitaire Garden. Spades Night is left whole and, with the cached app, makes the two expected
  // after the read.
  wrongTypes["results"][2]["bundleId"] = 42;
  wrongTypes["results"][3]["artworkUrl100"] = nlohmann::json::array();
  struct Case {
    const char* what;
    std::string body;
    bool success;
    size_t apps;  // after the read; the cache holds one app
    const char* logLine;
  } cases[] = {
      {"records of the wrong types", wrongTypes.dump(), true, 2, "results[2].bundleId is not a text"},
      {"results that are no list", R"({"resultCount":1,"results":"none"})", false, 1, "has no \"results\" list"},
      {"an answer that is no JSON", "<html>Service Unavailable</html>", false, 1, "it is not JSON"},
      {"a 2 MB answer", "{\"results\":[" + std::string(2 * 1024 * 1024, ' ') + "]}", false, 1,
       "a catalogue may have; it is not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case and before the reader starts. The first case adds an app to the
    // catalogue, and without this the later ones could find it there instead of the single one
    // they expect.
    MG_LocalCache::SaveMap("iosMG_MoreGamesIds",
                           {{"org.example.cached", server.url("art/cribbage_pegs/160x160bb.png")}});
    MG_LocalCache::SaveMap("iosMG_MoreGamesLink", {{"org.example.cached", "https://apps.example.org/app/cached"}});
    server.put("/lookup", c.body, "application/json");
    server.put("/art/cribbage_pegs/160x160bb.png", art("cribbage_pegs"), "image/png");
    log.clear();
    // Zeroed before the reader is made, so that its own read and icon load are the ones waited
    // for.
    reads = iconLoads = 0;
    auto* r = itunes();
    ASSERT_TRUE(readAndLoaded());
    EXPECT_EQ(lastRead, c.success);
    EXPECT_FALSE(r->inProcess);
    EXPECT_EQ(r->data().IconsPath.size(), c.apps);
    EXPECT_TRUE(r->data().GetIcon("org.example.cached")) << "the cached app still shows";
    EXPECT_TRUE(logged(c.logLine));
    r->node()->destroy();
    frames(1);
  }
}

TEST_F(StoreReaders, AnIconThatIsNoPictureIsSkippedWithADiagnostic) {
  serveIcons();
  // Must come after serveIcons, as it replaces the good picture at this address. The answer is
  // still labelled a PNG, so only the bytes can show that it is none.
  server.put("/art/gin_rummy_lounge/160x160bb.png", "<html>404 Not Found</html>", "image/png");
  server.put("/lookup", lookupAnswer(server, 3).dump(), "application/json");
  auto* r = itunes();
  ASSERT_TRUE(readAndLoaded());
  // One bad icon does not hold up the others: two of the three load and the round still completes.
  EXPECT_EQ(icons.size(), 2u);
  EXPECT_FALSE(r->data().GetIcon("org.example.gin_rummy_lounge"));
  EXPECT_TRUE(logged("the icon of org.example.gin_rummy_lounge from " +
                     server.url("art/gin_rummy_lounge/160x160bb.png") + " is not a picture"));
  EXPECT_FALSE(std::filesystem::exists(MG_LocalCache::IconFile("org.example.gin_rummy_lounge")))
      << "what is no picture is not kept";
}

// Three readers follow one another over the same cache: the first fills it from the server, the
// second must live from it alone, and the third finds one icon spoilt. The server's hit counts
// tell which of them asked for anything.
TEST_F(StoreReaders, IconsAreCachedAndASecondStartShowsThemWithoutAnyRequest) {
  serveIcons();
  server.put("/lookup", lookupAnswer(server, 3).dump(), "application/json");
  MG_Itunes* first = itunes([](MG_Itunes& r) { r.AlwaysUseCachedIcons = true; });
  ASSERT_TRUE(readAndLoaded());
  ASSERT_EQ(icons.size(), 3u);
  for (const std::string& id : ids(first->data().IconsPath))
    EXPECT_TRUE(std::filesystem::exists(engine::DataFolder::path() / "MoreGames" / (id + ".dat"))) << id;
  // The first reader must be gone before the next one starts, so that the icons counted from here
  // on come from the new reader alone.
  first->node()->destroy();
  frames(1);

  // The next run: the catalogue and its icons from the cache, nothing asked of any server.
  const int asked = server.totalHits();
  icons.clear();
  MG_Itunes* second = itunes([](MG_Itunes& r) {
    // With no read on start, the catalogue checked below can come only from what the first reader
    // kept.
    r.ReadOnStart = false;
    r.AlwaysUseCachedIcons = true;
  });
  EXPECT_EQ(ids(second->data().IconsPath),
            (std::vector<std::string>{"org.example.spades_night", "org.example.gin_rummy_lounge",
                                      "org.example.solitaire_garden"}));
  MG_Events::LoadIcons();
  // Checked before any frame has run: icons from the cache are there when the call returns.
  EXPECT_EQ(icons.size(), 3u);
  // A request made by mistake would need some frames to show, so a few go by before the pending
  // requests and the hits are checked.
  frames(5);
  EXPECT_EQ(engine::WebRequests::instance().pending(), 0u);
  EXPECT_EQ(server.totalHits(), asked);
  second->node()->destroy();
  frames(1);

  // A cached icon that no longer reads is dropped and fetched again.
  const std::string broken = "org.example.gin_rummy_lounge";
  { std::ofstream(MG_LocalCache::IconFile(broken), std::ios::binary) << "garbage"; }
  icons.clear();
  // Taken before the third reader starts, so that the one new fetch can be told from the first
  // reader's.
  const int fetched = server.hits("/art/gin_rummy_lounge/160x160bb.png");
  MG_Itunes* third = itunes([](MG_Itunes& r) {
    r.ReadOnStart = false;
    r.AlwaysUseCachedIcons = true;
  });
  // Two icons come from the cache, but the spoilt one has to travel again, so this time the load
  // is over only after a wait.
  const int loads = iconLoads;
  MG_Events::LoadIcons();
  ASSERT_TRUE(runUntilReal([&] { return iconLoads > loads; }));
  EXPECT_EQ(icons.size(), 3u);
  EXPECT_TRUE(logged("the cached icon of " + broken + " is no picture; it is dropped"));
  EXPECT_EQ(server.hits("/art/gin_rummy_lounge/160x160bb.png"), fetched + 1);
  EXPECT_EQ(server.totalHits(), asked + 1) << "only the broken one";
  EXPECT_TRUE(third->data().GetIcon(broken));
}

// The same catalogue is read twice, first with a settings file that is there and then with an
// address that gives none. The cache is left alone in between, since the second half depends on
// it.
TEST_F(StoreReaders, TheSettingsFileOrdersTheCatalogueAndItsCopyServesWhenItCannotBeRead) {
  serveIcons();
  server.put("/lookup", lookupAnswer(server, 4).dump(), "application/json");
  // The order takes in Solitaire Garden and Spades Night. The blank line is passed over, the
  // repeated id changes nothing, and the comment line closes the section. Cribbage Pegs comes
  // after that line and is therefore not ordered: otherwise it would stand before Gin Rummy Lounge
  // in the result.
  server.put("/settings.txt",
             "// more games settings\n//sort\norg.example.solitaire_garden\n\norg.example.spades_night\n"
             "org.example.solitaire_garden\n// end of the order\norg.example.cribbage_pegs\n"
             "//badge\nshow\n//button\norg.example.spades_night",
             "text/plain");
  bool badge = false;
  std::string buttonIcon;
  // The handler writes to badge and buttonIcon by reference, so the subscription is declared after
  // them and goes out of scope before they do.
  auto sub = MG_Events::onSettingsReadComplete().subscribe(
      [&](bool show, const std::string& id, const std::vector<std::string>&) {
        badge = show;
        buttonIcon = id;
      });
  auto withSettings = [&](const std::string& url) {
    // The address is captured by value because this function is returned and used after the
    // parameter it came from may be gone.
    return [this, url](MG_Itunes& r) {
      r.StoreHost = server.base();
      r.DeveloperID = "1234567890";
      // The settings component is put on the reader's own node during set-up, so it is there when
      // the reading begins.
      r.node()->addComponent<MG_AdditionSettings>()->URL = url;
    };
  };
  auto* r = reader<MG_Itunes>(withSettings(server.url("settings.txt")));
  ASSERT_TRUE(readAndLoaded());
  // The catalogue and the settings are separate requests that can finish in either order, so the
  // order of the apps is checked only when both are in.
  ASSERT_TRUE(runUntilReal([&] { return !buttonIcon.empty() && !r->inProcess; }));
  EXPECT_EQ(ids(r->data().IconsPath),
            (std::vector<std::string>{"org.example.solitaire_garden", "org.example.spades_night",
                                      "org.example.gin_rummy_lounge", "org.example.cribbage_pegs"}))
      << "the listed ids first, a repeated one in its first place, the rest as they came";
  EXPECT_TRUE(badge);
  EXPECT_EQ(buttonIcon, "org.example.spades_night");
  r->node()->destroy();
  frames(1);

  // Cleared so that the badge and the button seen below can come only from the second reader's
  // settings.
  badge = false;
  buttonIcon.clear();
  reads = 0;
  auto* again = reader<MG_Itunes>(withSettings(server.url("moved/settings.txt")));
  ASSERT_TRUE(runUntilReal([&] { return reads > 0 && !buttonIcon.empty() && !again->inProcess; }));
  EXPECT_TRUE(logged("Can not connect to " + server.url("moved/settings.txt")));
  EXPECT_TRUE(logged("Trying to read local cache"));
  EXPECT_TRUE(badge) << "the copy kept from the last read";
  // The answer itself puts Spades Night first, so Solitaire Garden at the front shows that the
  // kept copy also restored the order.
  EXPECT_EQ(again->data().IconsPath.front().first, "org.example.solitaire_garden");
}

}  // namespace
