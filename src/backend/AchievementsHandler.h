#pragma once
// Achievement progress. Progress arrives with the login payload; until it has, every report is
// ignored rather than counted against an unknown state.
#include <map>
#include <string>

namespace hearts {

class AchievementsHandler {
 public:
  static AchievementsHandler& instance();
  bool progressLoaded = false;
  void IncrementAchievement(const std::string& name, int count);
  int progress(const std::string& name) const;
  void reset();

 private:
  std::map<std::string, int> progress_;
};

}  // namespace hearts
