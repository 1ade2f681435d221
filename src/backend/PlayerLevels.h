#pragma once
// The experience-to-level rule: going from level L to L+1 costs 50 + 25·L, so level L is reached
// at 25·L·(L+3)/2 points.
#include <functional>

namespace hearts {

class PlayerLevels {
 public:
  using OnPlayerXPUpdated = std::function<void(int curLevel, float normalizedXP, bool didLevelup)>;

  static int threshold(int level) { return 25 * level * (level + 3) / 2; }
  static int FindMyLevel(int xp, int& levelMin, int& nextLevelMax);
  // Reports the level of the profile's experience; a rise since the last report is a level-up,
  // never on the first call of a run.
  static void GetPlayerLevel(const OnPlayerXPUpdated& callback);

  inline static int curLevel = 0;
  inline static int prevLevel = 0;
  inline static float normalizedXP = 0;
  static void reset() { curLevel = prevLevel = 0, normalizedXP = 0; }
};

}  // namespace hearts
