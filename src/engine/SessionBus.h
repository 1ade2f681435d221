#pragma once
// The desktop session's message bus, for what the local notifications need of it: whether a
// notification service and a user service manager are there, and showing one notification with a
// default action and waiting for the player's answer.
#include <string>

namespace engine {

class SessionBus {
 public:
  // Both a notification service (running or startable on demand) and the user service manager are
  // on the session bus; otherwise false with `why` saying what is missing.
  static bool hasNotificationsAndServiceManager(std::string& why);

  struct Shown {
    std::string appName, title, body, actionLabel;
    int urgency = 1;  // 0 low, 1 normal, 2 critical
    bool sound = false;
  };
  enum class Answer { Clicked, Dismissed, NoAnswer, Failed };
  // Shows `shown` and waits at most `waitSeconds` for the player to click it or dismiss it.
  static Answer showAndWait(const Shown& shown, double waitSeconds, std::string& error);
};

}  // namespace engine
