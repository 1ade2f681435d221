/*
 * Adds a statistic's period number to its count of manual resets, which is cached in a map that
 * both methods guard with one mutex.
 */
#include "StatisticVersions.h"

namespace backend {

int64_t StatisticVersions::current(const StatisticConfig& stat, int64_t now) {
  std::lock_guard lock(mutex_);
  auto clock = std::chrono::steady_clock::now();
  if (!loaded_ || (refresh_.count() > 0 && clock - readAt_ >= refresh_)) {
    resets_ = store_.statisticResets();
    loaded_ = true;
    readAt_ = clock;
  }
  auto it = resets_.find(stat.name);
  return stat.versionAt(now) + (it == resets_.end() ? 0 : it->second);
}

int64_t StatisticVersions::reset(const StatisticConfig& stat, int64_t now) {
  int64_t resets = store_.addStatisticReset(stat.name);
  {
    // Released before current() runs, which takes the same mutex and would otherwise deadlock.
    std::lock_guard lock(mutex_);
    if (loaded_) resets_[stat.name] = resets;
  }
  return current(stat, now);
}

}  // namespace backend
