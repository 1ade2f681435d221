#pragma once
// The return reminder: each start of the game replaces the pending reminder with one due
// `hoursDelay` hours later that promises free coins, and a run started by a tap on it pays them
// out in the main menu, once.
#include "engine/Component.h"
#include "engine/LocalNotifications.h"

namespace hearts {

class LocalNotificationHandler : public engine::Component {
 public:
  static constexpr const char* kRewardData = "collectnotificationreward";
  static constexpr int kRewardCoins = 500;
  // Long enough for the menu to have settled before the dialog drops over it.
  static constexpr double kTapCheckSeconds = 2.0;

  double hoursDelay = 24.0;

  // Each time the main menu has slid in; only the first time in a run looks at the tap.
  void CheckForNotificationTap();
  // The reminder as this start schedules it.
  engine::LocalNotification Reminder(int id) const;

 protected:
  void start() override;

 private:
  void collectReward();
};

}  // namespace hearts
