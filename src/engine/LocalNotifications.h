#pragma once
// The platform's local-notification service behind an interface of our own: a phone's own service
// there, DesktopNotifications here. A notification is scheduled to appear after a delay even when
// the game is closed; a tap on it starts the game with the notification's data.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct LocalNotification {
  enum class ExecuteMode { Inexact, Exact, ExactAndAllowWhileIdle };
  enum class Importance { Low, Default, High, Max };

  int id = 0;
  double delaySeconds = 0;  // from scheduling to delivery
  int64_t dueAtMs = 0;      // wall clock, filled in by the service when it is scheduled
  std::string title, message, ticker;
  bool vibrate = false;
  std::vector<int> vibrationPatternMs;
  bool sound = false;
  bool lights = false;
  int lightOnMs = 0, lightOffMs = 0;
  Color lightColor;
  std::string smallIcon;  // one of the service's built-in icons
  Color smallIconColor;
  std::string largeIcon;  // a picture of the app's packaging
  ExecuteMode executeMode = ExecuteMode::Inexact;
  Importance importance = Importance::Default;
  std::string data;  // handed back to the app when a tap on the notification starts it
  std::string channelId, channelName;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;

  virtual int nextId() = 0;
  virtual void schedule(const LocalNotification& notification) = 0;
  virtual void cancelAll() = 0;
  // What is still to appear, earliest first.
  virtual std::vector<LocalNotification> pending() = 0;
  // The notification whose tap started this run; none when the game was started otherwise.
  virtual std::optional<LocalNotification> launchNotification() = 0;

  // Launch data comes back from outside the game (a command line, a file): it is taken only when it
  // is short printable text.
  static constexpr size_t kMaxDataLength = 256;
  static bool isAcceptableData(const std::string& data);

  // The service every caller goes through: the desktop one over the data folder unless the app or
  // a test installed another.
  static LocalNotifications& instance();
  static void install(std::unique_ptr<LocalNotifications> service);
  // Back to the default service (tests).
  static void reset();
};

}  // namespace engine
