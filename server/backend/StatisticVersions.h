#pragma once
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
  explicit StatisticVersions(Store& store) : store_(store) {}
  int64_t current(const StatisticConfig& stat, int64_t now);
  // Starts the next version at once and returns it.
  int64_t reset(const StatisticConfig& stat, int64_t now);

 private:
  Store& store_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::map<std::string, int64_t> resets_;  // kept in the store, read once
};

}  // namespace backend
