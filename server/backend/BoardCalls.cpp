/*
 * Answers the statistic and leaderboard calls by checking the JSON body, finding the statistic's
 * current version and handing the work to the store or the leaderboards. Both leaderboard reads
 * fetch ranked entries and pass them to rows(), which joins them with player records. Config,
 * clock, store and versions all come from the shared ctx_.
 */
#include "BoardCalls.h"

#include <set>
#include <unordered_map>

#include "ApiError.h"
#include "Params.h"
#include "PlayerJson.h"

namespace backend {

using nlohmann::json;

const StatisticConfig& BoardCalls::statistic(const json& body) const {
  std::string name = Params(body).text("StatisticName", 1, 128);
  const StatisticConfig* s = ctx_.config.statistic(name);
  if (!s) throw ApiError(ApiError::StatisticNotFound, "Statistic not found: " + name);
  return *s;
}

json BoardCalls::updateStatistics(const json& body, const Caller& caller) {
  const json* list = Params(body).array("Statistics");
  if (!list || list->empty()) throw ApiError::param("Statistics", "Statistics must list at least one update");
  if (list->size() > 25) throw ApiError::param("Statistics", "at most 25 updates per call");
  // One reading of the clock serves the whole batch, so a reset that falls during the loop cannot
  // split its entries between two moments.
  int64_t now = ctx_.now();
  std::vector<Leaderboards::Submission> updates;
  // Everything is checked before anything is written, and the writes are one transaction, so a bad entry
  // or a failed write changes nothing.
  for (const auto& item : *list) {
    if (!item.is_object()) throw ApiError::param("Statistics", "each update must be an object");
    const StatisticConfig& stat = statistic(item);
    updates.push_back(
        {&stat, ctx_.versions.current(stat, now), Params(item).integer("Value", std::nullopt, INT32_MIN, INT32_MAX)});
  }
  ctx_.leaderboards.submit(caller.playerId, updates, now);
  return json::object();
}

json BoardCalls::getStatistics(const json& body, const Caller& caller) {
  // No set means no filter, while an empty set lets nothing through, so a list holding only
  // non-strings yields no statistics.
  std::optional<std::set<std::string>> names;
  if (const json* list = Params(body).array("StatisticNames")) {
    names.emplace();
    for (const auto& n : *list)
      if (n.is_string()) names->insert(n.get<std::string>());
  }
  int64_t now = ctx_.now();
  json out = json::array();
  for (const auto& s : ctx_.store.playerStatistics(caller.playerId)) {
    const StatisticConfig* config = ctx_.config.statistic(s.name);
    // A value from before the last reset is left out, not reported as zero: with version 3
    // current, a row stored at version 2 is skipped.
    if (!config || ctx_.versions.current(*config, now) != s.version || (names && !names->count(s.name))) continue;
    out.push_back({{"StatisticName", s.name}, {"Value", s.value}, {"Version", s.version}});
  }
  return {{"Statistics", out}};
}

json BoardCalls::rows(const std::vector<LeaderboardIndex::Entry>& entries, const json& body, int64_t version) {
  Params p(body);
  const json* given = p.object("ProfileConstraints");
  json constraints = given ? *given : json{{"ShowDisplayName", true}};
  std::vector<int64_t> ids;
  for (const auto& e : entries) ids.push_back(e.playerId);
  std::unordered_map<int64_t, PlayerRecord> players;
  // Keyed by id because the loop below must follow the rank order of the entries, whatever order
  // the store answers in.
  for (auto& player : ctx_.store.playersByIds(ids)) players.emplace(player.id, std::move(player));
  json list = json::array();
  for (const auto& e : entries) {
    auto it = players.find(e.playerId);
    // An entry without a player record is dropped and the others keep their positions, so 0, 1, 2
    // with the middle one gone gives 0 and 2.
    if (it == players.end()) continue;
    json row{{"PlayFabId", it->second.playFabId},
             {"StatValue", e.value},
             {"Position", e.position},
             {"Profile", PlayerJson::profile(it->second, constraints, ctx_.config.titleId)}};
    if (!it->second.displayName.empty()) row["DisplayName"] = it->second.displayName;
    list.push_back(std::move(row));
  }
  return {{"Leaderboard", list}, {"Version", version}};
}

json BoardCalls::getLeaderboard(const json& body, const Caller&) {
  const StatisticConfig& stat = statistic(body);
  Params p(body);
  int64_t start = p.integer("StartPosition", 0, 0, 1000000000);
  int64_t count = p.integer("MaxResultsCount", 10, 0, 100);
  int64_t current = ctx_.versions.current(stat, ctx_.now());
  // The current version is both the default and the upper bound: with version 4 current, the range
  // is 0 to 4, so earlier boards can be read as well.
  int64_t version = p.integer("Version", current, 0, current);
  return rows(ctx_.leaderboards.top(stat.name, version, start, count), body, version);
}

json BoardCalls::getLeaderboardAroundPlayer(const json& body, const Caller& caller) {
  const StatisticConfig& stat = statistic(body);
  Params p(body);
  int64_t count = p.integer("MaxResultsCount", 10, 0, 100);
  int64_t current = ctx_.versions.current(stat, ctx_.now());
  int64_t version = p.integer("Version", current, 0, current);
  int64_t playerId = caller.playerId;
  // An absent or empty PlayFabId leaves the caller at the centre; an unknown one is an error, not
  // a fallback to the caller.
  if (auto id = p.optionalText("PlayFabId", 32); id && !id->empty()) {
    auto player = ctx_.store.playerByPlayFabId(*id);
    if (!player) throw ApiError(ApiError::AccountNotFound, "User not found");
    playerId = player->id;
  }
  return rows(ctx_.leaderboards.around(stat.name, version, playerId, count), body, version);
}

}  // namespace backend
