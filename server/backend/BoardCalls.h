/*
 * Updates and reads a title's statistics and leaderboards, each call taking a JSON body and a
 * Caller and returning the data part of the answer. The ServiceContext is held by reference and
 * must outlive this object.
 */
#pragma once
#include <nlohmann/json.hpp>

#include "ServiceContext.h"

namespace backend {

// UpdatePlayerStatistics, GetPlayerStatistics, GetLeaderboard and GetLeaderboardAroundPlayer.
class BoardCalls {
 public:
  explicit BoardCalls(ServiceContext& context) : ctx_(context) {}
  nlohmann::json updateStatistics(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getStatistics(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getLeaderboard(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getLeaderboardAroundPlayer(const nlohmann::json& body, const Caller& caller);

 private:
  const StatisticConfig& statistic(const nlohmann::json& body) const;
  // Expects entries already in rank order; the body is read only for its ProfileConstraints.
  nlohmann::json rows(const std::vector<LeaderboardIndex::Entry>& entries, const nlohmann::json& body, int64_t version);
  ServiceContext& ctx_;
};

}  // namespace backend
