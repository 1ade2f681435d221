#pragma once
// The player's progress towards the achievements, and its stored form: the user-data value
// "achievements", compact JSON with the fields in the order below.
#include <optional>
#include <string>
#include <vector>

namespace hearts {

struct AchievementData {
  std::string achievementID;
  int completedSteps = 0;
  int stepsToComplete = 0;
  bool completed = false;
};

struct AchievementsData {
  std::vector<AchievementData> achievements;

  AchievementData* find(const std::string& id);
  // {"achievements":[{"achievementID":..,"completedSteps":..,"stepsToComplete":..,"completed":..}]}
  std::string toJson() const;
  // The stored value read strictly: anything but that shape, with whole non-negative counts, a
  // target of at least 1 and ids that are not empty or repeated, is refused with the reason. The
  // value comes from the service and is not trusted to be ours.
  static std::optional<AchievementsData> fromJson(const std::string& text, std::string& error);
};

}  // namespace hearts
