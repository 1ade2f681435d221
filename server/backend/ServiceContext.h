#pragma once
#include <functional>

#include "FacebookVerifier.h"
#include "Leaderboards.h"
#include "StatisticVersions.h"
#include "Store.h"
#include "TitleConfig.h"

namespace backend {

// What every group of calls works with. The clock is injectable so that tests can cross a weekly reset.
struct ServiceContext {
  const TitleConfig& config;
  Store& store;
  Leaderboards& leaderboards;
  StatisticVersions& versions;
  const FacebookVerifier& facebook;
  std::function<int64_t()> now;
};

// The caller of an authenticated call.
struct Caller {
  int64_t playerId = 0;
  std::string playFabId;
};

}  // namespace backend
