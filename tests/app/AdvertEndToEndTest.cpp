// The real binary, driven by input scripts: a player with too few coins for the offline table is
// offered a video; the house clip watched to its end pays the skin's reward, one skipped pays
// nothing, and with no network able to serve there is no offer at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RunHearts.h"

namespace fs = std::filesystem;

namespace {

// A first run in English with a guest name, to the menu.
const char* kFirstRun = "wait 4.5\ntap 420 394\nwait 1.5\ntap 640 434\ntype Tester\ntap 640 564\nwait 1.5\n";
// The offline table's Play with 50 coins (its bet is 100), then the offer's Get.
const char* kToTheOffer = "wait 5\ntap 710 494\nwait 1.5\ntap 785 506\nwait 2\n";

class AdvertEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hearts-e2e-ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(play(kFirstRun).status, 0);
    // Too few coins for the table's bet.
    std::string p = prefs();
    p = std::regex_replace(p, std::regex("\ni\tcoins\t[0-9]+\n"), "\ni\tcoins\t50\n");
    std::ofstream(dir / "data" / "preferences.txt") << p;
    ASSERT_EQ(coins(), 50);
  }
  void TearDown() override { fs::remove_all(dir); }
  RunResult play(const std::string& script, const std::string& env = "") {
    std::ofstream(dir / "script.txt") << script << "quit\n";
    return runCommand(env + " " + HEARTS_BIN + " --headless --skin offline --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "script.txt").string() + " 2>&1");
  }
  std::string prefs() const {
    std::ifstream in(dir / "data" / "preferences.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int coins() const {
    std::smatch m;
    std::string p = prefs();
    return std::regex_search(p, m, std::regex("\ni\tcoins\t([0-9]+)\n")) ? std::stoi(m[1]) : -1;
  }
  fs::path dir;
};

TEST_F(AdvertEndToEnd, TheClipWatchedToItsEndPaysTheReward) {
  // 15 s of clip, its close button where the countdown was, then the reward's OK.
  RunResult r = play(std::string(kToTheOffer) + "wait 14\ntap 1228 52\nwait 1.5\ntap 640 506\nwait 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(coins(), 150) << r.output;
}

TEST_F(AdvertEndToEnd, TheClipSkippedPaysNothing) {
  RunResult r = play(std::string(kToTheOffer) + "wait 3\ntap 44 44\nwait 1.5\ntap 640 506\nwait 1\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(coins(), 50) << r.output;
}

TEST_F(AdvertEndToEnd, WithNoNetworkServingThereIsNoOffer) {
  // The alert has one button; where the offer's Get was there is nothing, and no clip runs.
  RunResult r =
      play(std::string(kToTheOffer) + "wait 16\ntap 1228 52\nwait 1.5\ntap 640 506\nwait 1\n", "HEARTS_ADS_FAIL=all");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(coins(), 50) << r.output;
}

}  // namespace
