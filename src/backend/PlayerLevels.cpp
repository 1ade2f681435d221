/*
 * Turns the profile's XP into a level, the progress within it and a level-up flag, and hands all
 * three to a callback.
 */
#include "PlayerLevels.h"

#include "backend/PlayerProfile.h"

namespace hearts {

int PlayerLevels::FindMyLevel(int xp, int& levelMin, int& nextLevelMax) {
  int level = 0;
  if (xp >= 1) {
    int remaining = xp;
    do {
      // Each level costs 25 more than the last: 130 XP leaves 80, then 5, then -95, which gives
      // level 2.
      remaining -= 50 + 25 * level;
      if (remaining >= 0) ++level;
    } while (remaining > 0);
  }
  levelMin = threshold(level);
  nextLevelMax = threshold(level + 1);
  return level;
}

void PlayerLevels::GetPlayerLevel(const OnPlayerXPUpdated& callback) {
  int xp = PlayerProfile::playerXP();
  int lo = 0, hi = 0;
  curLevel = FindMyLevel(xp, lo, hi);
  // 0 stands for no level seen yet, so a first call reports no level-up.
  if (prevLevel == 0) prevLevel = curLevel;
  bool up = curLevel > prevLevel;
  if (up) prevLevel = curLevel;
  normalizedXP = hi > lo ? static_cast<float>(xp - lo) / static_cast<float>(hi - lo) : 0.f;
  if (callback) callback(curLevel, normalizedXP, up);
}

}  // namespace hearts
