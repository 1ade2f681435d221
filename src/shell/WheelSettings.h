#pragma once
// The daily wheel's authored values, read from the current skin's "dailyWheel" object in
// skins/skins.json: sectors (reward and weight), spin price, timer and which spins are offered.
#include <string>
#include <vector>

namespace hearts {

struct WheelSettings {
  struct Sector {
    int reward = 0;
    int weight = 1;
  };
  std::vector<Sector> sectors;
  int turnCost = 300;
  bool paidTurnEnabled = true;
  bool freeTurnEnabled = true;
  int timerHours = 0, timerMinutes = 0, timerSeconds = 10;

  // The skin's values; the built-in wheel when the skin has none or they are unusable.
  static WheelSettings FromSkin();
  // Parses a "dailyWheel" object. False, with the reason, when it is malformed.
  static bool Parse(const std::string& json, WheelSettings& out, std::string& error);
  static WheelSettings Defaults();
};

}  // namespace hearts
