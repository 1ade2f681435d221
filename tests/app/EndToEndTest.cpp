// Runs the real `hearts` binary headless and looks at what it drew.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RunHearts.h"

namespace fs = std::filesystem;

namespace {

struct Image {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s{nullptr, SDL_FreeSurface};
  explicit Image(const fs::path& p) {
    if (SDL_Surface* raw = IMG_Load(p.c_str()))
      s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0)), SDL_FreeSurface(raw);
  }
  bool ok() const { return s != nullptr; }
  std::array<int, 3> at(int x, int y) const {
    auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Share of pixels in a box that look like card paper (bright, nearly neutral).
  double paper(int x0, int y0, int w, int h) const {
    int hits = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        auto c = at(x, y);
        hits += c[0] > 215 && c[1] > 210 && c[2] > 195;
      }
    return double(hits) / (w * h);
  }
};

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> damagedCopies(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("preferences.txt.damaged-", 0) == 0) out.push_back(entry.path());
  return out;
}

bool feltGreen(std::array<int, 3> c) { return c[1] > c[0] + 20 && c[1] > c[2] + 10 && c[1] > 50; }

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hearts-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dataArgs() const { return "--data-dir " + (dir / "data").string(); }
  fs::path dir;
};

}  // namespace

// Share of pixels in a box that look like a card back's blue.
double backBlue(const Image& img, int x0, int y0, int w, int h) {
  int hits = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      auto c = img.at(x, y);
      hits += c[2] > c[0] + 40 && c[2] > 90;
    }
  return double(hits) / (w * h);
}

// From the menu to the table: the big play button.
// A first run: English, a guest name, then the offline table's Play.
const char* kToTable =
    "wait 4.5\ntap 420 394\nwait 1.5\ntap 640 434\ntype Tester\ntap 640 564\nwait 1.5\ntap 710 494\n";

TEST_F(EndToEnd, ScreenshotShowsTheDealtTableOnTheFelt) {
  fs::path shot = dir / "table.png";
  std::ofstream(dir / "go.txt") << kToTable << "wait 9\nscreenshot " << shot.string() << "\n";
  RunResult r = hearts("--headless --skin offline --seed 3 " + dataArgs() + " --script " + (dir / "go.txt").string());
  ASSERT_EQ(r.status, 0) << r.output;
  Image img(shot);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.s->w, 1280);
  EXPECT_EQ(img.s->h, 720);
  for (auto [x, y] : {std::pair{640, 500}, {300, 372}, {980, 372}, {10, 710}, {1270, 710}})
    EXPECT_TRUE(feltGreen(img.at(x, y))) << x << "," << y;
  EXPECT_GT(img.paper(330, 580, 640, 100), 0.6) << "the local hand, face up along the bottom";
  EXPECT_GT(backBlue(img, 20, 200, 90, 260), 0.3) << "the left seat's backs";
  EXPECT_GT(backBlue(img, 1170, 200, 90, 260), 0.3) << "the right seat's backs";
  EXPECT_GT(backBlue(img, 480, 110, 320, 80), 0.3) << "the top seat's backs";
  int red = 0;
  for (int y = 550; y < 700; ++y)
    for (int x = 260; x < 1020; ++x) {
      auto c = img.at(x, y);
      red += c[0] > 170 && c[1] < 60 && c[2] < 60;
    }
  EXPECT_GT(red, 100) << "red indices or pips in the hand";
  // The hand's cards overlap, 52 px apart from 640 out, their tops at 523: each index must show,
  // whole, in the strip its neighbour leaves uncovered.
  for (int i = 0; i < 13; ++i) {
    const int left = 640 + 52 * (i - 6) - 70;
    int ink = 0;
    for (int y = 529; y < 577; ++y)
      for (int x = left + 4; x < left + 40; ++x) {
        auto c = img.at(x, y);
        ink += (c[0] < 110 && c[1] < 110 && c[2] < 110) || (c[0] > 150 && c[1] < 90 && c[2] < 90);
      }
    EXPECT_GT(ink, 100) << "the index of the hand's card " << i;
  }
}

// A person's pass: three cards dragged from the hand into the slots, then the pass button.
TEST_F(EndToEnd, ScriptDragsThreeCardsIntoThePassSlotsAndPasses) {
  fs::path script = dir / "pass.txt";
  std::ofstream(script) << kToTable << "wait 9\n"
                        << "drag 330 600 640 320 0.3\nwait 0.6\n"
                        << "drag 330 600 640 320 0.3\nwait 0.6\n"
                        << "drag 330 600 640 320 0.3\nwait 0.6\n"
                        << "screenshot " << (dir / "slots.png").string() << "\n"
                        << "tap 640 500\nwait 1.3\n"
                        << "screenshot " << (dir / "passed.png").string() << "\n";
  RunResult r = hearts("--headless --skin offline --seed 11 " + dataArgs() + " --script " + script.string());
  ASSERT_EQ(r.status, 0) << r.output;
  Image slots(dir / "slots.png"), passed(dir / "passed.png");
  ASSERT_TRUE(slots.ok() && passed.ok());
  for (int x : {470, 640, 810}) {
    EXPECT_GT(slots.paper(x - 40, 280, 80, 80), 0.5) << "a card in the slot at " << x;
    EXPECT_LT(passed.paper(x - 40, 280, 80, 80), 0.2) << "the slot at " << x << " emptied by the pass";
  }
  EXPECT_GT(passed.paper(330, 600, 640, 60), 0.6) << "thirteen cards back in the hand";

  std::ofstream(dir / "bad.txt") << "tap 1 2\nwobble\n";
  RunResult bad = hearts("--headless --skin offline " + dataArgs() + " --script " + (dir / "bad.txt").string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("script line 2"), std::string::npos) << bad.output;
}

TEST_F(EndToEnd, CorruptPreferencesAreReportedAndTheGameGoesOn) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "preferences.txt") << "\x01garbage that is no preference file\n";
  fs::path shot = dir / "t.png";
  RunResult r = hearts("--headless " + dataArgs() + " --screenshot " + shot.string() + " --at 0.2");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("preferences.txt"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(damagedCopies(dir / "data").size(), 1u);
}

// A profile the game itself wrote, with its line ends converted by some tool, loses nothing: the
// next start says so on stderr, keeps the converted file aside and carries on with every value.
TEST_F(EndToEnd, AProfileWithConvertedLineEndsKeepsEveryValue) {
  const fs::path prefs = dir / "data" / "preferences.txt";
  RunResult played = hearts("--headless --skin offline --autoplay --games 1 --players 4 --seed 5 " + dataArgs());
  ASSERT_EQ(played.status, 0) << played.output;
  const std::string sound = fileText(prefs);
  ASSERT_NE(sound.find("\ni\tgamesPlayed\t1\n"), std::string::npos) << sound;
  std::string converted;
  for (char c : sound) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::ofstream(prefs, std::ios::binary | std::ios::trunc) << converted;

  RunResult again =
      hearts("--headless --skin offline " + dataArgs() + " --screenshot " + (dir / "t.png").string() + " --at 0.2");
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("preferences: " + prefs.string() + " is corrupt at line 1: a CR LF line end"),
            std::string::npos)
      << again.output;
  const auto copies = damagedCopies(dir / "data");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(fileText(copies[0]), converted);
  // Every value came through: the one start since only counted itself.
  const std::string launches = "\ni\tlaunchCount\t";
  const size_t at = sound.find(launches) + launches.size();
  const int before = std::stoi(sound.substr(at));
  std::string expected = sound;
  expected.replace(at, sound.find('\n', at) - at, std::to_string(before + 1));
  EXPECT_EQ(fileText(prefs), expected);
}

TEST_F(EndToEnd, HelpAndBadArguments) {
  RunResult help = hearts("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--screenshot"), std::string::npos);
  RunResult bad = hearts("--warp 9");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("unknown option"), std::string::npos);
  EXPECT_NE(help.output.find("--skin NAME|INDEX"), std::string::npos);
}

// A skin the file does not hold stops the game before it opens, from the option or the environment,
// and says which skins there are; a name in any case or a position chooses one.
TEST_F(EndToEnd, ASkinIsChosenByNameOrPositionAndAnUnknownOneIsRefused) {
  const std::string shot = " --screenshot " + (dir / "s.png").string() + " --at 0.1";
  struct Case {
    std::string prefix, args;
    int status;
    const char* says;
  } cases[] = {
      {"", "--skin nowhere", 2, "--skin: no skin \"nowhere\""},
      {"", "--skin 7", 2, "its skins are online (0), offline (1)"},
      {"HEARTS_SKIN=nowhere ", "", 2, "HEARTS_SKIN: no skin \"nowhere\""},
      {"HEARTS_SKIN=nowhere ", "--skin offline", 0, ""},
      {"HEARTS_SKIN=Online ", "", 0, ""},
      {"", "--skin 1", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + c.args);
    RunResult r = runCommand(c.prefix + HEARTS_BIN + " --headless " + dataArgs() + " " + c.args + shot + " 2>&1");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(fs::exists(dir / "s.png"), c.status == 0) << "the game opened";
    fs::remove(dir / "s.png");
  }
}
