// The delivery option against a real notification service: a session bus of the test's own with
// a notification server on a virtual display. A click on the reminder turns the delivery process
// into the game started with the reminder's data; dismissing it ends the delivery and nothing is
// left pending. Skipped where those programs are not installed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../app/XvfbDisplay.h"
#include "engine/Processes.h"

// Runs the game binary as a notification delivery process on a private session bus and watches
// what becomes of that process. The fixture brings up a virtual display, a bus and dunst in turn,
// then lets one headless run of the game leave its reminder in the data folder. Each test delivers
// that reminder, acts on it through dunstctl, and judges the result by the delivery process's
// command line or by its exit status and the reminder file. Child output goes to logs in the
// temporary folder, which failure messages quote.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts argv with the environment plus `extra` ("NAME=value"); -1 when it could not be started.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const fs::path& log) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // The "=" makes the whole name match: with "DISPLAY=:5" in `extra`, an inherited "DISPLAY=:0"
    // is dropped, but "DISPLAY_X=1" is kept.
    for (const std::string& x : extra) replaced = replaced || x.rfind(name + "=", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  std::vector<std::string> args = argv;
  std::vector<char*> a, e;
  // The pointers are taken only once the strings are complete, since a later push_back could move
  // them; both lists must end in a null pointer.
  for (std::string& s : args) a.push_back(s.data());
  for (std::string& s : env) e.push_back(s.data());
  a.push_back(nullptr);
  e.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in order, so stderr is duplicated after stdout already points at the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, a[0], &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Ends and reaps the child, then sets the caller's pid to -1 so a second call does nothing. The
// guard matters because kill() takes 0 and -1 as groups of processes.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Polls in real time, at most `seconds`.
bool waitFor(const std::function<bool()>& done, double seconds = 20) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Keeps NUL bytes, which commandLine() relies on; a file that cannot be opened reads as empty.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReminderDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves `dir` empty and the pids at -1, which TearDown() must cope with.
    for (const char* program : {"Xvfb", "dbus-daemon", "dunst", "dunstctl"})
      if (!engine::Processes::onPath(program)) GTEST_SKIP() << program << " is not installed";
    dir = fs::temp_directory_path() / ("hearts-delivery-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    display = std::make_unique<XvfbDisplay>();
    ASSERT_FALSE(display->display().empty());
    const std::string address = "unix:path=" + (dir / "bus").string();
    bus = start({"dbus-daemon", "--session", "--nofork", "--address=" + address}, {}, dir / "bus.log");
    ASSERT_GT(bus, 0);
    ASSERT_TRUE(waitFor([&] { return fs::exists(dir / "bus"); })) << read(dir / "bus.log");
    env = {"DBUS_SESSION_BUS_ADDRESS=" + address, "DISPLAY=" + display->display(), "SDL_VIDEODRIVER=dummy",
           "SDL_AUDIODRIVER=dummy"};
    server = start({"dunst"}, env, dir / "dunst.log");
    ASSERT_GT(server, 0);
    // dunstctl's exit status serves as the readiness check; the count itself is not looked at.
    ASSERT_TRUE(waitFor([&] { return ctl({"count", "displayed"}) == 0; })) << read(dir / "dunst.log");
    // A start of the game schedules the reminder this data folder then holds.
    std::ofstream(dir / "script.txt") << "wait 3\nquit\n";
    pid_t first = start({HEARTS_BIN, "--headless", "--skin", "offline", "--data-dir", data().string(), "--script",
                         (dir / "script.txt").string()},
                        env, dir / "first.log");
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_TRUE(fs::exists(data() / "reminder.json")) << read(dir / "first.log");
  }
  void TearDown() override {
    // Clients go before what they connect to: delivery, dunst, bus, then display.
    stop(delivery);
    stop(server);
    stop(bus);
    display.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  fs::path data() const { return dir / "data"; }
  int ctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"dunstctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t p = start(argv, env, dir / "ctl.log");
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The log is opened for appending, so it is emptied first and holds just this call's count. On
  // the first call there is no file yet, and `ec` absorbs that error.
  bool shown() {
    std::error_code ec;
    fs::resize_file(dir / "count.log", 0, ec);
    std::vector<std::string> argv = {"dunstctl", "count", "displayed"};
    pid_t p = start(argv, env, dir / "count.log");
    waitpid(p, nullptr, 0);
    return read(dir / "count.log").find('1') != std::string::npos;
  }
  void deliver() {
    delivery = start({HEARTS_BIN, "--data-dir", data().string(), "--deliver-notification"}, env, dir / "deliver.log");
    ASSERT_GT(delivery, 0);
    ASSERT_TRUE(waitFor([&] { return shown(); })) << read(dir / "deliver.log");
  }
  // Arguments in /proc are each ended by a NUL. An exec keeps the pid, so the same path shows the
  // game once it has replaced the delivery.
  std::string commandLine() { return read("/proc/" + std::to_string(delivery) + "/cmdline"); }

  fs::path dir;
  std::unique_ptr<XvfbDisplay> display;
  std::vector<std::string> env;
  pid_t bus = -1, server = -1, delivery = -1;
};

TEST_F(ReminderDelivery, AClickStartsTheGameWithTheRemindersData) {
  deliver();
  ASSERT_EQ(ctl({"action", "0"}), 0);
  // Appending '\0' as a char puts a real NUL in the string, so both arguments must match to their
  // ends.
  const std::string started = std::string("--notification-data") + '\0' + "collectnotificationreward" + '\0';
  EXPECT_TRUE(waitFor([&] { return commandLine().find(started) != std::string::npos; }))
      << commandLine() << read(dir / "deliver.log");
  EXPECT_NE(commandLine().find(std::string("--data-dir") + '\0' + data().string() + '\0'), std::string::npos);
}

TEST_F(ReminderDelivery, DismissedTheReminderIsGoneAndNothingStarts) {
  deliver();
  ASSERT_EQ(ctl({"close"}), 0);
  int status = -1;
  // WNOHANG returns 0 while the process still runs, so polling goes on until it is reaped.
  ASSERT_TRUE(waitFor([&] { return waitpid(delivery, &status, WNOHANG) == delivery; })) << read(dir / "deliver.log");
  // The pid is already reaped and may be reused, so TearDown() must not signal it.
  delivery = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read(dir / "deliver.log");
  EXPECT_FALSE(fs::exists(data() / "reminder.json"));
}

}  // namespace
