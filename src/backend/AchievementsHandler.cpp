#include "AchievementsHandler.h"

namespace hearts {

AchievementsHandler& AchievementsHandler::instance() {
  static AchievementsHandler handler;
  return handler;
}

void AchievementsHandler::IncrementAchievement(const std::string& name, int count) {
  if (!progressLoaded) return;
  progress_[name] += count;
}

int AchievementsHandler::progress(const std::string& name) const {
  auto it = progress_.find(name);
  return it == progress_.end() ? 0 : it->second;
}

void AchievementsHandler::reset() { *this = AchievementsHandler(); }

}  // namespace hearts
