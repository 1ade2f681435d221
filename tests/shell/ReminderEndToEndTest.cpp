// The real binary started as a click on the reminder starts it: the reward is paid into the data
// folder's profile and no reminder is left pending; launch data that is not plausible is ignored.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReminderEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hearts-e2e-reminder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  int play(const std::string& script, const std::string& extra = "") {
    std::ofstream(dir / "script.txt") << script << "quit\n";
    std::string cmd = std::string(HEARTS_BIN) + " --headless --skin offline --data-dir " + (dir / "data").string() +
                      " --script " + (dir / "script.txt").string() + " " + extra + " > " + (dir / "out.txt").string() +
                      " 2>&1";
    return std::system(cmd.c_str());
  }
  std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string prefs() { return read(dir / "data" / "preferences.txt"); }
  bool reminderPending() { return fs::exists(dir / "data" / "reminder.json"); }
  fs::path dir;
};

// The first run signs a guest in on the 1280x720 layout, so later runs go straight to the menu.
const char* kFirstRun =
    "wait 4.5\n"
    "tap 420 394\n"  // English
    "wait 1.5\n"
    "tap 640 434\n"  // the name field
    "type Sam\n"
    "tap 640 564\n"  // submit
    "wait 2\n";

TEST_F(ReminderEndToEnd, StartedFromTheReminderTheGamePaysOnceAndLeavesNothingPending) {
  ASSERT_EQ(play(kFirstRun), 0) << read(dir / "out.txt");
  EXPECT_NE(prefs().find("i\tcoins\t1000\n"), std::string::npos) << prefs();
  EXPECT_TRUE(reminderPending());

  // Menu at about 3.5 s, the dialog 2 s after; the back key closes it.
  ASSERT_EQ(play("wait 7\nkey escape\nwait 1.5\n", "--notification-data collectnotificationreward"), 0)
      << read(dir / "out.txt");
  EXPECT_NE(prefs().find("i\tcoins\t1500\n"), std::string::npos) << prefs();
  EXPECT_FALSE(reminderPending());

  // A run started otherwise, or with text that is not plausible data, pays nothing.
  ASSERT_EQ(play("wait 7\n"), 0);
  ASSERT_EQ(play("wait 7\n", "--notification-data " + std::string(300, 'x')), 0);
  EXPECT_NE(read(dir / "out.txt").find("--notification-data is ignored"), std::string::npos) << read(dir / "out.txt");
  EXPECT_NE(prefs().find("i\tcoins\t1500\n"), std::string::npos) << prefs();
  EXPECT_TRUE(reminderPending());
}

// The timer's side without a desktop session (made certain by a bus address nobody listens on):
// nothing to show is no error, and a reminder that cannot be shown stays pending.
TEST_F(ReminderEndToEnd, TheDeliveryOptionWithoutASessionBusKeepsTheReminder) {
  const std::string noBus = "env -u XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string() +
                            " " + HEARTS_BIN + " --data-dir " + (dir / "data").string() + " --deliver-notification > " +
                            (dir / "deliver.txt").string() + " 2>&1";
  int status = std::system(noBus.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read(dir / "deliver.txt");
  EXPECT_NE(read(dir / "deliver.txt").find("no reminder is pending"), std::string::npos) << read(dir / "deliver.txt");

  ASSERT_EQ(play("wait 5\n"), 0);  // a start schedules the reminder
  ASSERT_TRUE(reminderPending());
  const std::string before = read(dir / "data" / "reminder.json");
  status = std::system(noBus.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << read(dir / "deliver.txt");
  EXPECT_NE(read(dir / "deliver.txt").find("no session bus"), std::string::npos) << read(dir / "deliver.txt");
  EXPECT_EQ(read(dir / "data" / "reminder.json"), before);
}

}  // namespace
