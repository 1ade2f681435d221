#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Store.h"
#include "TitleConfig.h"

namespace backend {

// The live version of each statistic: the reset periods passed plus the resets an operator made
// by hand. A new version is an empty leaderboard; the old rows stay in the store.
class StatisticVersions {
 public:
  // With a `refresh`, resets are read again once that old, so that a reset made through another service
  // on the same store reaches this one; without, they are read once (this service makes them all).
  explicit StatisticVersions(Store& store, std::chrono::milliseconds refresh = {}) : store_(store), refresh_(refresh) {}
  int64_t current(const StatisticConfig& stat, int64_t now);
  // Starts the next version at once and returns it.
  int64_t reset(const StatisticConfig& stat, int64_t now);

 private:
  Store& store_;
  std::chrono::milliseconds refresh_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::chrono::steady_clock::time_point readAt_;
  std::map<std::string, int64_t> resets_;  // kept in the store
};

}  // namespace backend
