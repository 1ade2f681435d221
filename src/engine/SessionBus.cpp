/*
 * Asks the desktop's notification service, over D-Bus through sd-bus, to show a notification and
 * waits for the answer. Each public call opens its own connection and drops it on return.
 * showAndWait() subscribes to the two answer signals, sends the Notify call, then pumps the
 * connection until a handler marks the shared Wait as done or the time runs out. The handlers run
 * inside sd_bus_process() on the calling thread, so Wait needs no lock. Built without
 * HEARTS_HAVE_SDBUS, both calls only report that support is absent.
 */
#include "engine/SessionBus.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef HEARTS_HAVE_SDBUS
#include <systemd/sd-bus.h>
#endif

namespace engine {

#ifdef HEARTS_HAVE_SDBUS
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// Closes the connection on every return path, so the early returns below need no clean-up of their
// own for it.
struct Bus {
  sd_bus* bus = nullptr;
  ~Bus() { sd_bus_flush_close_unref(bus); }
};

// sd-bus returns failures as negative errno values, hence -rc. An error sent by the other side is
// preferred as more precise; its message is optional, so the error name stands in.
std::string why(int rc, const sd_bus_error* e = nullptr) {
  if (e && sd_bus_error_is_set(e)) return e->message ? e->message : e->name;
  return std::strerror(-rc);
}

// The return value says whether the bus could be asked, not whether the name is there. `found` is
// only ever set to true, so the caller must start it at false.
bool listContains(sd_bus* bus, const char* method, const char* name, bool& found, std::string& error) {
  sd_bus_error e = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int rc = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, &e,
                              &reply, "");
  if (rc < 0) {
    error = why(rc, &e);
    sd_bus_error_free(&e);
    return false;
  }
  char** names = nullptr;
  // The strings are copies that now belong to this function, so the reply can go at once, while
  // each string and then the array must be freed.
  rc = sd_bus_message_read_strv(reply, &names);
  sd_bus_message_unref(reply);
  if (rc < 0) {
    error = why(rc);
    return false;
  }
  for (char** n = names; n && *n; ++n) {
    if (std::string(*n) == name) found = true;
    std::free(*n);
  }
  std::free(names);
  return true;
}

// False has two meanings: with `error` filled the query failed, with `error` empty the name is
// simply absent. The callers choose their message by that.
bool present(sd_bus* bus, const char* name, std::string& error) {
  bool found = false;
  if (!listContains(bus, "ListNames", name, found, error)) return false;
  if (!found && !listContains(bus, "ListActivatableNames", name, found, error)) return false;
  return found;
}

// Filled in by the signal handlers. NoAnswer stands if the loop ends by timeout or by a bus
// failure.
struct Wait {
  uint32_t id = 0;
  SessionBus::Answer answer = SessionBus::Answer::NoAnswer;
  bool done = false;
};

// The service's signals may concern other programs' notifications, so the id must match. An action
// key other than "default" leaves the wait running.
int onAction(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* w = static_cast<Wait*>(data);
  uint32_t id = 0;
  const char* key = nullptr;
  if (sd_bus_message_read(m, "us", &id, &key) < 0 || id != w->id || w->done) return 0;
  if (key && std::string(key) == "default") {
    w->answer = SessionBus::Answer::Clicked;
    w->done = true;
  }
  return 0;
}

// `reason` is read but not weighed: whatever closed the notification counts as Dismissed. A close
// that follows a click changes nothing, because `done` is already set.
int onClosed(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* w = static_cast<Wait*>(data);
  uint32_t id = 0, reason = 0;
  if (sd_bus_message_read(m, "uu", &id, &reason) < 0 || id != w->id || w->done) return 0;
  w->answer = SessionBus::Answer::Dismissed;
  w->done = true;
  return 0;
}

}  // namespace

bool SessionBus::hasNotificationsAndServiceManager(std::string& reason) {
  Bus b;
  int rc = sd_bus_open_user(&b.bus);
  if (rc < 0) {
    reason = "no session bus (" + why(rc) + ")";
    return false;
  }
  std::string error;
  if (!present(b.bus, kService, error)) {
    reason = error.empty() ? "no notification service on the session bus" : "the session bus: " + error;
    return false;
  }
  // The first check succeeded, so `error` is still empty here and its meaning holds for this one
  // too.
  if (!present(b.bus, "org.freedesktop.systemd1", error)) {
    reason = error.empty() ? "no user service manager on the session bus" : "the session bus: " + error;
    return false;
  }
  return true;
}

SessionBus::Answer SessionBus::showAndWait(const Shown& shown, double waitSeconds, std::string& error) {
  Bus b;
  int rc = sd_bus_open_user(&b.bus);
  if (rc < 0) {
    error = "no session bus (" + why(rc) + ")";
    return Answer::Failed;
  }
  Wait wait;
  sd_bus_slot *actionSlot = nullptr, *closedSlot = nullptr;
  // Listening before asking: a quick click must not be missed.
  if ((rc = sd_bus_match_signal(b.bus, &actionSlot, kService, kPath, kService, "ActionInvoked", onAction, &wait)) < 0 ||
      (rc = sd_bus_match_signal(b.bus, &closedSlot, kService, kPath, kService, "NotificationClosed", onClosed, &wait)) <
          0) {
    error = "cannot listen for the notification's answer (" + why(rc) + ")";
    sd_bus_slot_unref(actionSlot);
    return Answer::Failed;
  }
  sd_bus_message *call = nullptr, *reply = nullptr;
  sd_bus_error e = SD_BUS_ERROR_NULL;
  // Each step runs only if the one before succeeded, so the first failure code reaches the single
  // check below.
  rc = sd_bus_message_new_method_call(b.bus, &call, kService, kPath, kService, "Notify");
  if (rc >= 0)
    rc = sd_bus_message_append(call, "susss", shown.appName.c_str(), 0u, "", shown.title.c_str(), shown.body.c_str());
  // Actions go as pairs of key and label, hence the count 2. The key is the one onAction()
  // compares with.
  if (rc >= 0) rc = sd_bus_message_append(call, "as", 2, "default", shown.actionLabel.c_str());
  if (rc >= 0) rc = sd_bus_message_open_container(call, 'a', "{sv}");
  // The urgency hint has to travel as a byte ("y"), so the int is narrowed.
  if (rc >= 0) rc = sd_bus_message_append(call, "{sv}", "urgency", "y", static_cast<uint8_t>(shown.urgency));
  if (rc >= 0 && shown.sound) rc = sd_bus_message_append(call, "{sv}", "sound-name", "s", "message-new-instant");
  if (rc >= 0) rc = sd_bus_message_close_container(call);
  if (rc >= 0) rc = sd_bus_message_append(call, "i", -1);
  // The limit is in microseconds: 25 seconds for the service to reply, apart from `waitSeconds`.
  if (rc >= 0) rc = sd_bus_call(b.bus, call, 25'000'000, &e, &reply);
  // Signals that arrive during the call are queued, not dispatched, so the handlers first run when
  // this id is known.
  if (rc >= 0) rc = sd_bus_message_read(reply, "u", &wait.id);
  sd_bus_message_unref(call);
  sd_bus_message_unref(reply);
  if (rc < 0) {
    error = "the notification service refused the notification (" + why(rc, &e) + ")";
    sd_bus_error_free(&e);
    sd_bus_slot_unref(actionSlot);
    sd_bus_slot_unref(closedSlot);
    return Answer::Failed;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (!wait.done) {
    rc = sd_bus_process(b.bus, nullptr);
    if (rc < 0) break;
    // Something was handled, and more may be queued: go round again, and sleep only once the queue
    // is empty.
    if (rc > 0) continue;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
    // Must come before the cast below, where a negative remainder would turn into a huge unsigned
    // wait.
    if (left.count() <= 0) break;
    if (sd_bus_wait(b.bus, static_cast<uint64_t>(left.count())) < 0) break;
  }
  // The handlers hold the address of `wait`, so the matches end before it goes out of scope.
  sd_bus_slot_unref(actionSlot);
  sd_bus_slot_unref(closedSlot);
  return wait.answer;
}

#else

bool SessionBus::hasNotificationsAndServiceManager(std::string& reason) {
  reason = "built without session-bus support";
  return false;
}

SessionBus::Answer SessionBus::showAndWait(const Shown&, double, std::string& error) {
  error = "built without session-bus support";
  return Answer::Failed;
}

#endif

}  // namespace engine
