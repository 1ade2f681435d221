// The real binary driven by input scripts on a fresh data folder: the first run's language,
// guest name and picture, the menu on the second run, the offline bet and seats remembered, and
// the way back from a table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class ShellEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("hearts-e2e-shell-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  int play(const std::string& script) {
    std::ofstream(dir / "script.txt") << script << "quit\n";
    std::string cmd = std::string(HEARTS_BIN) + " --headless --skin offline --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    return std::system(cmd.c_str());
  }
  std::string prefs() {
    std::ifstream in(dir / "data" / "preferences.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir;
};

// Coordinates are those of the 1280x720 layout of the intro scene.
const char* kFirstRun =
    "wait 4.5\n"
    "tap 420 394\n"  // English
    "wait 1.5\n"
    "tap 640 434\n"  // the name field
    "type   Sam   Lee!!\n"
    "tap 452 276\n"  // the second picture
    "wait 0.3\n"
    "tap 640 564\n"  // submit
    "wait 1.5\n";

TEST_F(ShellEndToEnd, FirstRunThenSecondRunWithRememberedBetAndSeats) {
  ASSERT_EQ(play(kFirstRun), 0);
  std::string p = prefs();
  EXPECT_NE(p.find("s\tplayerName\tSam Lee\n"), std::string::npos) << p;
  EXPECT_NE(p.find("i\tavatarIndex\t1\n"), std::string::npos) << p;
  EXPECT_NE(p.find("i\tisLoggedIn\t1\n"), std::string::npos) << p;
  EXPECT_NE(p.find("i\tlaunchCount\t1\n"), std::string::npos) << p;
  EXPECT_NE(p.find("s\tdefaultSelectedLangCode\ten\n"), std::string::npos) << p;

  // Second run: straight to the menu; offline bet 500 and three seats.
  ASSERT_EQ(play("wait 4\n"
                 "tap 566 494\nwait 1.2\n"  // offline Choose
                 "tap 870 260\nwait 1.2\n"  // bet 500
                 "tap 566 494\nwait 1.2\n"
                 "tap 563 494\nwait 0.8\n"  // 3 players
                 "key escape\nwait 1\n"),
            0);
  p = prefs();
  EXPECT_NE(p.find("i\tlaunchCount\t2\n"), std::string::npos) << p;
  EXPECT_NE(p.find("i\tPOfbetAmount\t500\n"), std::string::npos) << p;
  EXPECT_NE(p.find("i\tmPOFPlayers\t3\n"), std::string::npos) << p;
  EXPECT_EQ(p.find("onlineBetAmount"), std::string::npos) << p;  // the online bet is untouched
}

// Enter in the name field submits it, as the button does.
TEST_F(ShellEndToEnd, EnterSubmitsTheGuestName) {
  ASSERT_EQ(play("wait 4.5\n"
                 "tap 420 394\n"  // English
                 "wait 1.5\n"
                 "tap 640 434\n"  // the name field
                 "type Ada\n"
                 "key enter\n"
                 "wait 1.5\n"),
            0);
  std::string p = prefs();
  EXPECT_NE(p.find("s\tplayerName\tAda\n"), std::string::npos) << p;
  EXPECT_NE(p.find("i\tisLoggedIn\t1\n"), std::string::npos) << p;
}

TEST_F(ShellEndToEnd, LeavingATableComesBackToTheMenuWithoutTheSplash) {
  std::string shot = (dir / "back.png").string();
  ASSERT_EQ(play(kFirstRun +
                 std::string("tap 710 494\nwait 6\n"    // offline Play
                             "key escape\nwait 1.5\n"   // pause
                             "tap 772 558\nwait 1.2\n"  // Quit
                             "tap 785 506\nwait 2\n"    // confirm
                             "screenshot ") +
                 shot + "\n"),
            0);
  ASSERT_TRUE(std::filesystem::exists(shot));
  std::string p = prefs();
  EXPECT_NE(p.find("i\tgamesPlayed\t1\n"), std::string::npos) << p;  // the table was really played
}

}  // namespace
