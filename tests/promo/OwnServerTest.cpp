// The more-games reader of the publisher's own list, served as static files by the real
// hearts-backend on loopback: icons beside the list or elsewhere, and a list too large to read.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "BackendProcess.h"
#include "CatalogueFixture.h"
#include "promo/MG_OwnServer.h"

using namespace hearts;

namespace {

// Lists are written by the tests after the service has started, so the service must read its
// static folder at each request.
class OwnServer : public CatalogueFixture {
 protected:
  // The folders and icons are made before the process starts, since it is given the static folder
  // on its command line.
  void SetUp() override {
    CatalogueFixture::SetUp();
    files = dir.file("static");
    std::filesystem::create_directories(files + "/moregames/icons");
    for (const std::string& a : kArt) write("moregames/icons/" + a + ".png", art(a));
    service = std::make_unique<backendtest::BackendProcess>(
        std::vector<std::string>{"--data-dir", dir.file("service"), "--static-dir", files}, dir.path(),
        dir.file("service.log"));
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before a reader asks for it. It creates no folders: the name must lie in one that SetUp made.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(files + "/" + name, std::ios::binary) << bytes;
  }
  std::string url(const std::string& name) const {
    // The port is the one the running service reports, so this can be called only after SetUp has
    // started it.
    return "http://127.0.0.1:" + std::to_string(service->port()) + "/files/" + name;
  }
  MG_OwnServer* start(const std::string& list) {
    return reader<MG_OwnServer>([&](MG_OwnServer& r) { r.DeveloperID = url(list); });
  }
  std::string files;
  std::unique_ptr<backendtest::BackendProcess> service;
};

TEST_F(OwnServer, ReadsItsListWithIconsBesideItOrAnywhere) {
  nlohmann::json games = nlohmann::json::array();
  for (size_t i = 0; i < kArt.size(); ++i)
    games.push_back({{"bundleid", "org.example." + kArt[i]},
                     {"name", kArt[i]},
                     // The first icon is a whole address, the others paths beside the list.
                     {"icon", i == 0 ? url("moregames/icons/" + kArt[i] + ".png") : "icons/" + kArt[i] + ".png"},
                     {"path", "https://apps.example.org/get/" + kArt[i]}});
  // The icon addresses in the list contain the service's port, so the list can be written only
  // now, and it must be there before the reader starts.
  write("moregames/games.json", nlohmann::json{{"games", games}}.dump(1));
  auto* r = start("moregames/games.json");
  ASSERT_TRUE(readAndLoaded());
  EXPECT_TRUE(lastRead);
  const MG_Data& d = r->data();
  ASSERT_EQ(d.IconsPath.size(), kArt.size()) << "no limit on the publisher's own list";
  EXPECT_EQ(d.IconsPath[0].second, url("moregames/icons/spades_night.png"));
  EXPECT_EQ(d.IconsPath[2].second, url("moregames/icons/solitaire_garden.png")) << "joined with one slash";
  EXPECT_EQ(*MG_Data::find(d.GameStoreLink, "org.example.dominoes_cafe"), "https://apps.example.org/get/dominoes_cafe");
  EXPECT_EQ(icons.size(), kArt.size());
  // Only list.json, the part after the last slash, is replaced, so a path with a folder of its own
  // still lands under a/b.
  EXPECT_EQ(MG_OwnServer::IconAddress("http://host/a/b/list.json", "x/y.png"), "http://host/a/b/x/y.png");
}

// One bad record does not spoil a list: types.json keeps its good game, and one log line names the
// faults of the other two. A list that is no list, is too large or is not found fails as a whole.
TEST_F(OwnServer, AListOfTheWrongShapeOrTooLargeIsRefusedWithADiagnostic) {
  write(
      "moregames/types.json",
      R"({"games":[{"bundleid":"org.example.good","icon":"icons/spades_night.png","path":"https://apps.example.org/g"},)"
      R"({"bundleid":["org.example.bad"],"icon":"icons/x.png"},"a game"]})");
  write("moregames/notalist.json", R"({"games":{"bundleid":"org.example.one"}})");
  // Blanks between brackets are valid JSON, so only the size can refuse this one: 10 characters
  // before them, 2097152 blanks and 2 after make the 2097164 bytes of the expected message.
  write("moregames/big.json", "{\"games\":[" + std::string(2 * 1024 * 1024, ' ') + "]}");
  struct Case {
    const char* list;
    bool success;
    size_t apps;
    const char* logLine;
  } cases[] = {
      {"moregames/types.json", true, 1, "games[1].bundleid is not a text; games[2] is not an object"},
      {"moregames/notalist.json", false, 0, "it has no \"games\" list"},
      {"moregames/big.json", false, 0, "is 2097164 bytes, more than the 1048576 a catalogue may have"},
      {"moregames/missing.json", false, 0, "(status 404)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    log.clear();
    // Starts the counts afresh, so that the wait below is for this case's reading.
    reads = iconLoads = 0;
    auto* r = start(c.list);
    ASSERT_TRUE(readAndLoaded());
    EXPECT_EQ(lastRead, c.success);
    EXPECT_FALSE(r->inProcess);
    EXPECT_EQ(r->data().IconsPath.size(), c.apps);
    EXPECT_TRUE(logged(c.logLine));
    // The reader is gone and the preferences are wiped before the next case. types.json leaves one
    // app behind, and notalist.json after it must show none.
    r->node()->destroy();
    frames(1);
    engine::Preferences::instance().deleteAll();
  }
}

}  // namespace
