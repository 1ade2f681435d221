/*
 * Keeps one pending reminder as a JSON file in the data folder and, where the session allows it,
 * has a systemd user timer run the program again when it is due. schedule() writes the file before
 * it sets the timer, because the timer's command line carries just the folder and deliver() reads
 * the reminder back from the file. The file is therefore the record that pending(), nextId() and
 * deliver() trust, and a timer without it shows nothing. Timer names start with a hash of the
 * folder, so each data folder replaces and cancels its own timers.
 */
#include "engine/DesktopNotifications.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/DataFolder.h"
#include "engine/Processes.h"
#include "engine/SessionBus.h"
#include "engine/Time.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Far more than any title or message the game writes; a larger file is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;
// In bytes, not characters, since it is compared with the string's size().
constexpr size_t kMaxText = 1024;
constexpr double kToolSeconds = 10;

json colorJson(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// Leaves `c` as it was unless the value is a list of exactly four numbers, in the order
// colorJson() writes them.
bool readColor(const json& j, Color& c) {
  if (!j.is_array() || j.size() != 4) return false;
  for (const json& v : j)
    if (!v.is_number()) return false;
  c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  return true;
}

// The keys must match those fromJson() asks for. A member that is required there but not written
// here would make every saved reminder read as damaged.
json toJson(const LocalNotification& n) {
  return {{"id", n.id},
          {"delaySeconds", n.delaySeconds},
          {"dueAtMs", n.dueAtMs},
          {"title", n.title},
          {"message", n.message},
          {"ticker", n.ticker},
          {"vibrate", n.vibrate},
          {"vibrationPatternMs", n.vibrationPatternMs},
          {"sound", n.sound},
          {"lights", n.lights},
          {"lightOnMs", n.lightOnMs},
          {"lightOffMs", n.lightOffMs},
          {"lightColor", colorJson(n.lightColor)},
          {"smallIcon", n.smallIcon},
          {"smallIconColor", colorJson(n.smallIconColor)},
          {"largeIcon", n.largeIcon},
          {"executeMode", static_cast<int>(n.executeMode)},
          {"importance", static_cast<int>(n.importance)},
          {"data", n.data},
          {"channelId", n.channelId},
          {"channelName", n.channelName}};
}

// The whole record or nothing: a file that lost or changed a member is damage, not a reminder.
bool fromJson(const json& j, LocalNotification& n, std::string& error) {
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto text = [&](const char* key, std::string& out, size_t max) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().size() > max) {
      error = std::string("\"") + key + "\" is missing or not a text";
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  // The range is checked on the wide value before the cast narrows it: an id of 2147483648 is
  // refused here instead of wrapping to a negative int.
  auto integer = [&](const char* key, auto& out, long long lo, long long hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
      error = std::string("\"") + key + "\" is missing or out of range";
      return false;
    }
    out = static_cast<std::decay_t<decltype(out)>>(it->get<long long>());
    return true;
  };
  auto flag = [&](const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) {
      error = std::string("\"") + key + "\" is missing or not true or false";
      return false;
    }
    out = it->get<bool>();
    return true;
  };
  auto colour = [&](const char* key, Color& out) {
    auto it = j.find(key);
    if (it == j.end() || !readColor(*it, out)) {
      error = std::string("\"") + key + "\" is missing or not a colour";
      return false;
    }
    return true;
  };
  // The two enumerations are read as plain integers first, so that their range is checked before
  // they are cast.
  int mode = 0, importance = 0;
  auto delay = j.find("delaySeconds");
  if (delay == j.end() || !delay->is_number() || delay->get<double>() < 0) {
    error = "\"delaySeconds\" is missing or negative";
    return false;
  }
  n.delaySeconds = delay->get<double>();
  auto pattern = j.find("vibrationPatternMs");
  if (pattern == j.end() || !pattern->is_array() || pattern->size() > 64) {
    error = "\"vibrationPatternMs\" is missing or not a list";
    return false;
  }
  n.vibrationPatternMs.clear();
  for (const json& v : *pattern) {
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 60000) {
      error = "\"vibrationPatternMs\" holds something other than milliseconds";
      return false;
    }
    n.vibrationPatternMs.push_back(v.get<int>());
  }
  // Has its own length limit and a stricter test than the other texts, because deliver() passes it
  // on as a command line argument.
  if (!text("data", n.data, LocalNotifications::kMaxDataLength)) return false;
  if (!LocalNotifications::isAcceptableData(n.data)) {
    error = "\"data\" is not printable text";
    return false;
  }
  // The chain stops at the first member that fails, so `error` names that one and `n` stays partly
  // filled; the caller must drop it. The upper bounds of executeMode and importance follow their
  // enumerations: a new enumerator beyond 2 or 3 needs its bound raised, or reminders using it are
  // rejected when read back.
  const bool whole = integer("id", n.id, 0, (1LL << 31) - 1) && integer("dueAtMs", n.dueAtMs, 0, 1LL << 53) &&
                     text("title", n.title, kMaxText) && text("message", n.message, kMaxText) &&
                     text("ticker", n.ticker, kMaxText) && flag("vibrate", n.vibrate) && flag("sound", n.sound) &&
                     flag("lights", n.lights) && integer("lightOnMs", n.lightOnMs, 0, 60000) &&
                     integer("lightOffMs", n.lightOffMs, 0, 60000) && colour("lightColor", n.lightColor) &&
                     text("smallIcon", n.smallIcon, kMaxText) && colour("smallIconColor", n.smallIconColor) &&
                     text("largeIcon", n.largeIcon, kMaxText) && integer("executeMode", mode, 0, 2) &&
                     integer("importance", importance, 0, 3) && text("channelId", n.channelId, kMaxText) &&
                     text("channelName", n.channelName, kMaxText);
  n.executeMode = static_cast<LocalNotification::ExecuteMode>(mode);
  n.importance = static_cast<LocalNotification::Importance>(importance);
  return whole;
}

// FNV-1a: the same name from every build of the game, which std::hash does not promise.
std::string folderHash(const fs::path& folder) {
  uint64_t h = 1469598103934665603ull;
  // Normalising is purely textual: "/a/./b" and "/a/b" give the same name, but a symbolic link and
  // its target do not.
  for (unsigned char c : folder.lexically_normal().string()) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Sixteen hex digits, padded with zeros, and the terminating null.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

void stopTimers(const fs::path& folder) {
  // A pattern matches loaded units only, which is all a pending timer can be. The services they
  // started are left alone: one may be the game that is running now, started from its notification.
  Processes::run({"systemctl", "--user", "stop", DesktopNotifications::unitPrefix(folder) + "*.timer"}, kToolSeconds);
}

}  // namespace

// This build's platform is the desktop, so the service nobody installed is the desktop one.
namespace {
std::unique_ptr<LocalNotifications>& installed() {
  static std::unique_ptr<LocalNotifications> service;
  return service;
}
}  // namespace

LocalNotifications& LocalNotifications::instance() {
  // Made on demand, so after reset() the next call builds a fresh desktop service with nothing
  // remembered from the last one.
  if (!installed()) installed() = std::make_unique<DesktopNotifications>();
  return *installed();
}

// Destroys the service it replaces, so a reference obtained from instance() must not be used after
// this call. Installing null has the same effect as reset().
void LocalNotifications::install(std::unique_ptr<LocalNotifications> service) { installed() = std::move(service); }

void LocalNotifications::reset() { installed().reset(); }

fs::path DesktopNotifications::file() { return DataFolder::path() / kFileName; }

// schedule() appends the due time to this and stopTimers() a wildcard, so both must build on the
// same prefix or old timers would go on running.
std::string DesktopNotifications::unitPrefix(const fs::path& folder) {
  return "hearts-reminder-" + folderHash(folder) + "-";
}

// No file is the normal empty state and is passed over silently. A file that is unreadable, too
// large or damaged is reported and also counts as no reminder, but it is left in place until the
// next schedule() or cancelAll().
std::optional<LocalNotification> DesktopNotifications::readPending() {
  const fs::path f = file();
  std::error_code ec;
  if (!fs::exists(f, ec)) return std::nullopt;
  auto size = fs::file_size(f, ec);
  std::string text;
  // The size is checked before reading, so a huge file is not loaded into memory.
  if (!ec && size <= kMaxFileBytes) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  LocalNotification n;
  std::string error = ec ? ec.message() : size > kMaxFileBytes ? "larger than a reminder can be" : "";
  if (error.empty()) {
    // The last argument turns exceptions off; bad input comes back as a discarded value instead.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) error = "not JSON";
    if (error.empty() && fromJson(j, n, error)) return n;
  }
  std::cerr << "notifications: " << f.string() << " is damaged (" << error << "); no reminder is pending\n";
  return std::nullopt;
}

int DesktopNotifications::nextId() {
  // The pending reminder may come from an earlier run, whose ids this object has not seen. With 7
  // in the file and lastId_ at 3, the result is 8.
  if (auto p = readPending()) lastId_ = std::max(lastId_, p->id);
  return ++lastId_;
}

bool DesktopNotifications::handingOff(std::string* whyNot) {
  if (!options_.handOff) {
    if (whyNot) *whyNot = "handing on is off for this run";
    return false;
  }
  // The session is asked once and the answer kept for this object's lifetime, so later calls cost
  // no bus traffic. The option above is tested first, which means a run with handing on switched
  // off does not touch the bus at all.
  if (!sessionAllows_) {
    std::string why;
    bool ok = SessionBus::hasNotificationsAndServiceManager(why);
    if (ok && (!Processes::onPath("systemd-run") || !Processes::onPath("systemctl"))) {
      ok = false;
      why = "systemd-run or systemctl is not installed";
    }
    sessionAllows_ = ok;
    whyNot_ = why;
  }
  if (whyNot) *whyNot = whyNot_;
  return *sessionAllows_;
}

// Replaces whatever was pending, as there is one file. If the write fails, it returns before
// touching the timers, so the earlier reminder keeps both its file and its timer.
void DesktopNotifications::schedule(const LocalNotification& notification) {
  LocalNotification n = notification;
  if (n.delaySeconds < 0) n.delaySeconds = 0;
  // Computed here from the delay, so a dueAtMs set by the caller is overwritten. A delay of 90.5
  // seconds gives the present time plus 90500.
  n.dueAtMs = Time::wallClockMs() + static_cast<int64_t>(n.delaySeconds * 1000);
  lastId_ = std::max(lastId_, n.id);
  std::string error;
  if (!DataFolder::writeAtomically(file(), toJson(n).dump(2) + "\n", error)) {
    std::cerr << "notifications: could not keep the reminder in " << file().string() << ": " << error << "\n";
    return;
  }
  if (!handingOff()) return;
  const fs::path folder = DataFolder::path();
  // The old timer must go before the new one is set: it would otherwise fire at its own time and
  // show the new reminder too early.
  stopTimers(folder);
  const std::string program = options_.program.empty() ? Processes::self() : options_.program;
  // Rounded to the nearest second and at least one: 90.5 becomes 91, and 0.2 rounds to 0 and is
  // raised to 1.
  const long long seconds = std::max(1LL, static_cast<long long>(n.delaySeconds + 0.5));
  // An inexact reminder may wait for a minute the system is awake anyway.
  const char* accuracy =
      n.executeMode == LocalNotification::ExecuteMode::Inexact ? "AccuracySec=1min" : "AccuracySec=1s";
  // The due time at the end of the unit name sets this timer apart from one still being unloaded.
  // With --collect, a unit that failed is unloaded too and does not linger under its name.
  std::vector<std::string> argv = {"systemd-run",
                                   "--user",
                                   "--quiet",
                                   "--collect",
                                   "--unit=" + unitPrefix(folder) + std::to_string(n.dueAtMs),
                                   "--description=" + (n.channelName.empty() ? std::string("Reminder") : n.channelName),
                                   "--on-active=" + std::to_string(seconds) + "s",
                                   std::string("--timer-property=") + accuracy};
  // The user manager may not know the desktop this run was started on.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
    if (const char* v = std::getenv(name); v && *v) argv.push_back(std::string("--setenv=") + name + "=" + v);
  // The "--" ends systemd-run's own options; what follows is the program and its arguments. The
  // folder is passed explicitly so that the new process opens this profile's file and not the
  // default one.
  for (const char* a : {"--", program.c_str(), "--data-dir", folder.c_str(), "--deliver-notification"})
    argv.emplace_back(a);
  if (Processes::run(argv, kToolSeconds) != 0)
    std::cerr << "notifications: the user service manager did not take the reminder; it is kept in " << file().string()
              << " only\n";
}

// The file goes first: if the timer fires in between, deliver() finds nothing pending and ends
// quietly. A file that is already missing is not an error.
void DesktopNotifications::cancelAll() {
  std::error_code ec;
  fs::remove(file(), ec);
  if (ec) std::cerr << "notifications: could not remove " << file().string() << ": " << ec.message() << "\n";
  if (handingOff()) stopTimers(DataFolder::path());
}

std::vector<LocalNotification> DesktopNotifications::pending() {
  std::vector<LocalNotification> out;
  if (auto p = readPending()) out.push_back(*p);
  return out;
}

// Carries the data alone; the other members hold their defaults, since the launch passes nothing
// else on.
std::optional<LocalNotification> DesktopNotifications::launchNotification() {
  if (!launchData_) return std::nullopt;
  LocalNotification n;
  n.data = *launchData_;
  return n;
}

// The result is an exit status. Nothing pending counts as success, because the reminder may have
// been cancelled after its timer fired. When showing fails, the file stays, and the reminder is
// still listed as pending.
int DesktopNotifications::deliver(const std::string& program, double waitSeconds) {
  std::optional<LocalNotification> n = readPending();
  if (!n) {
    std::cerr << "notifications: no reminder is pending in " << DataFolder::path().string() << "\n";
    return 0;
  }
  SessionBus::Shown shown;
  shown.appName = n->title;
  shown.title = n->title;
  shown.body = n->message;
  shown.actionLabel = n->title;
  shown.sound = n->sound;
  // The desktop notification levels are 0 low, 1 normal and 2 critical; importances other than Low
  // and Max share the middle one.
  shown.urgency = n->importance == LocalNotification::Importance::Max   ? 2
                  : n->importance == LocalNotification::Importance::Low ? 0
                                                                        : 1;
  std::string error;
  SessionBus::Answer answer = SessionBus::showAndWait(shown, waitSeconds, error);
  if (answer == SessionBus::Answer::Failed) {
    std::cerr << "notifications: " << error << "\n";
    return 1;
  }
  // Shown, so no longer pending; unless a start of the game has replaced it meanwhile.
  if (auto now = readPending(); now && now->dueAtMs == n->dueAtMs) {
    std::error_code ec;
    fs::remove(file(), ec);
  }
  if (answer != SessionBus::Answer::Clicked) return 0;
  if (!LocalNotifications::isAcceptableData(n->data)) {
    std::cerr << "notifications: the reminder's data is not fit to pass on; the game is not started\n";
    return 1;
  }
  std::string folder = DataFolder::path().string();
  std::vector<std::string> args = {program, "--data-dir", folder, "--notification-data", n->data};
  // execv wants writable pointers and a null at the end. They point into `args`, which must stay
  // alive and unchanged until the call.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Becoming the game, rather than starting it, keeps it in the timer's service for as long as it runs.
  execv(program.c_str(), argv.data());
  // Reached only when execv failed, since on success it does not return.
  std::perror("notifications: could not start the game");
  return 1;
}

}  // namespace engine
