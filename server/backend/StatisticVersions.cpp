#include "StatisticVersions.h"

namespace backend {

int64_t StatisticVersions::current(const StatisticConfig& stat, int64_t now) {
  std::lock_guard lock(mutex_);
  if (!loaded_) {
    resets_ = store_.statisticResets();
    loaded_ = true;
  }
  auto it = resets_.find(stat.name);
  return stat.versionAt(now) + (it == resets_.end() ? 0 : it->second);
}

int64_t StatisticVersions::reset(const StatisticConfig& stat, int64_t now) {
  int64_t resets = store_.addStatisticReset(stat.name);
  {
    std::lock_guard lock(mutex_);
    if (loaded_) resets_[stat.name] = resets;
  }
  return current(stat, now);
}

}  // namespace backend
