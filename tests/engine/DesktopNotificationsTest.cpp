// The desktop's local notifications over a data folder of the test's own: the one pending reminder
// it keeps, replaced and cancelled; a damaged file read as none; the launch data; and, on a desktop
// session that has them, the hand-off to the user timer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/DataFolder.h"
#include "engine/DesktopNotifications.h"
#include "engine/Processes.h"
#include "engine/SessionBus.h"
#include "engine/Time.h"

namespace fs = std::filesystem;
using engine::DesktopNotifications;
using engine::LocalNotification;
using engine::LocalNotifications;

namespace {

constexpr int64_t kHourMs = 3600 * 1000;

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hearts-reminders-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::DataFolder::setPath(dir);
    engine::Time::setWallClock([this] { return nowMs; });
  }
  void TearDown() override {
    engine::Time::reset();
    engine::DataFolder::reset();
    fs::remove_all(dir);
  }
  static LocalNotification reminder(int id, double hours, const std::string& data = "collectnotificationreward") {
    LocalNotification n;
    n.id = id;
    n.delaySeconds = hours * 3600;
    n.title = "Hearts";
    n.message = "Free coins are waiting";
    n.vibrate = true;
    n.vibrationPatternMs = {500, 500, 500};
    n.lightColor = {1, 0, 0, 1};
    n.importance = LocalNotification::Importance::Max;
    n.data = data;
    n.channelId = "org.example.hearts.notification";
    return n;
  }
  void writeFile(const std::string& text) {
    fs::create_directories(dir);
    std::ofstream(dir / DesktopNotifications::kFileName, std::ios::binary) << text;
  }
  fs::path dir;
  int64_t nowMs = 1'800'000'000'000;
};

TEST_F(DesktopNotificationsTest, EachScheduleReplacesThePendingReminderAndCancelRemovesIt) {
  DesktopNotifications service;
  EXPECT_TRUE(service.pending().empty());
  service.schedule(reminder(service.nextId(), 24));
  nowMs += 10 * kHourMs;
  // A new service reads what the first left, as the next run of the game does.
  DesktopNotifications later;
  int id = later.nextId();
  EXPECT_GT(id, 1);
  later.schedule(reminder(id, 24));
  auto pending = DesktopNotifications().pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, id);
  EXPECT_EQ(pending[0].dueAtMs, nowMs + 24 * kHourMs);
  // Every field comes back as it went in.
  EXPECT_EQ(pending[0].title, "Hearts");
  EXPECT_EQ(pending[0].vibrationPatternMs, (std::vector<int>{500, 500, 500}));
  EXPECT_EQ(pending[0].importance, LocalNotification::Importance::Max);
  EXPECT_FLOAT_EQ(pending[0].lightColor.r, 1);
  EXPECT_EQ(pending[0].data, "collectnotificationreward");

  later.cancelAll();
  EXPECT_TRUE(later.pending().empty());
  EXPECT_FALSE(fs::exists(dir / DesktopNotifications::kFileName));
  later.cancelAll();  // nothing to cancel is fine too
}

TEST_F(DesktopNotificationsTest, ADamagedReminderFileIsNoReminderAndTheNextScheduleReplacesIt) {
  DesktopNotifications service;
  service.schedule(reminder(1, 24));
  std::string good;
  {
    std::ifstream in(dir / DesktopNotifications::kFileName);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"not an object", "[1, 2, 3]"},
      {"binary", std::string("\0\xff\x01{", 4)},
      {"a member missing", replace("\"title\"", "\"name\"")},
      {"a text that is a number", replace("\"Hearts\"", "7")},
      {"a negative due time", replace("\"dueAtMs\": ", "\"dueAtMs\": -")},
      {"an unknown importance", replace("\"importance\": 3", "\"importance\": 9")},
      {"data with a control character", replace("collectnotificationreward", "collect\\u0001")},
      {"larger than a reminder", std::string(200 * 1024, ' ') + good},
  };
  for (const auto& c : cases) {
    writeFile(c.text);
    EXPECT_TRUE(DesktopNotifications().pending().empty()) << c.what;
    DesktopNotifications next;
    int id = next.nextId();
    EXPECT_GE(id, 1) << c.what;
    next.schedule(reminder(id, 24));
    EXPECT_EQ(next.pending().size(), 1u) << c.what;
  }
}

TEST_F(DesktopNotificationsTest, TheLaunchNotificationIsTheDataTheRunWasStartedWith) {
  DesktopNotifications service;
  EXPECT_FALSE(service.launchNotification().has_value());
  service.setLaunchData("collectnotificationreward");
  ASSERT_TRUE(service.launchNotification().has_value());
  EXPECT_EQ(service.launchNotification()->data, "collectnotificationreward");
}

TEST(LocalNotificationData, OnlyShortPrintableTextIsAccepted) {
  const struct {
    std::string data;
    bool ok;
  } cases[] = {
      {"collectnotificationreward", true},
      {"", true},
      {std::string(LocalNotifications::kMaxDataLength, 'a'), true},
      {std::string(LocalNotifications::kMaxDataLength + 1, 'a'), false},
      {"line\nbreak", false},
      {"tab\there", false},
      {"caf\xc3\xa9", false},
      {std::string("nul\0x", 5), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalNotifications::isAcceptableData(c.data), c.ok) << c.data;
}

// Needs a desktop session with a notification service and a user service manager; the machine
// the tests run on may have neither.
TEST_F(DesktopNotificationsTest, OnADesktopSessionTheReminderIsHandedToAUserTimerAndCancelStopsIt) {
  std::string why;
  if (!engine::SessionBus::hasNotificationsAndServiceManager(why)) GTEST_SKIP() << "no hand-off here: " << why;
  DesktopNotifications::Options options;
  options.handOff = true;
  options.program = "/bin/true";  // never runs: the timer is stopped long before it is due
  DesktopNotifications service(options);
  ASSERT_TRUE(service.handingOff(&why)) << why;
  // Named after the folder and the due time of the wall clock the test set.
  const std::string timer = DesktopNotifications::unitPrefix(dir) + std::to_string(nowMs + 24 * kHourMs) + ".timer";
  auto timerLoaded = [&] {
    return engine::Processes::run({"systemctl", "--user", "is-active", "--quiet", timer}, 10) == 0;
  };
  service.schedule(reminder(1, 24));
  bool loaded = timerLoaded();
  service.cancelAll();
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(timerLoaded());
}

}  // namespace
