#include "RedisRanking.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace backend {

namespace {
constexpr size_t kLoadBatch = 1000;
constexpr int64_t kTop = std::numeric_limits<int64_t>::max();

int64_t scoreOf(const std::optional<std::string>& text) {
  return text ? static_cast<int64_t>(std::llround(std::strtod(text->c_str(), nullptr))) : 0;
}
}  // namespace

RedisRanking::RedisRanking(RedisClient& redis, Store& store, const std::string& titleId)
    : redis_(redis), store_(store), prefix_("hearts:" + titleId + ":board:") {}

std::string RedisRanking::member(int64_t playerId) {
  char out[24];
  std::snprintf(out, sizeof out, "%019lld", static_cast<long long>(kTop - playerId));
  return out;
}

int64_t RedisRanking::playerOf(const std::string& member) { return kTop - std::stoll(member); }

std::string RedisRanking::key(const std::string& name, int64_t version) const {
  return prefix_ + name + ":" + std::to_string(version);
}

void RedisRanking::ensureLoaded(const std::string& name, int64_t version) {
  // The mark is set only once a rebuild is complete, and it lives and dies with the set in the same
  // Redis: after a restart both are gone and the set is rebuilt.
  std::string board = key(name, version), mark = board + ":loaded";
  if (redis_.run({"EXISTS", mark}).integer.value_or(0)) return;
  std::lock_guard lock(loading_);
  if (redis_.run({"EXISTS", mark}).integer.value_or(0)) return;
  std::vector<std::vector<std::string>> batch;
  std::vector<std::string> add{"ZADD", board, "NX"};
  auto flush = [&] {
    if (add.size() > 3) batch.push_back(std::move(add));
    add = {"ZADD", board, "NX"};
    if (!batch.empty()) redis_.pipeline(batch);
    batch.clear();
  };
  // NX: a score a service wrote while this rebuild read the store is newer than the row read here.
  store_.forEachStatistic(name, version, [&](int64_t id, int64_t value) {
    add.push_back(std::to_string(value));
    add.push_back(member(id));
    if (add.size() >= 3 + 2 * kLoadBatch) {
      batch.push_back(std::move(add));
      add = {"ZADD", board, "NX"};
      if (batch.size() >= 8) flush();
    }
  });
  flush();
  redis_.run({"SET", mark, "1"});
}

void RedisRanking::set(int64_t playerId, const std::vector<Score>& scores) {
  std::vector<std::vector<std::string>> commands;
  for (const auto& s : scores) {
    ensureLoaded(s.name, s.version);
    commands.push_back({"ZADD", key(s.name, s.version), std::to_string(s.value), member(playerId)});
  }
  redis_.pipeline(commands);
}

std::vector<LeaderboardIndex::Entry> RedisRanking::entries(const RedisReply& withScores, size_t start) const {
  std::vector<LeaderboardIndex::Entry> out;
  for (size_t i = 0; i + 1 < withScores.items.size(); i += 2)
    out.push_back(
        {playerOf(withScores.items[i].text.value_or("0")), scoreOf(withScores.items[i + 1].text), start + i / 2});
  return out;
}

std::vector<LeaderboardIndex::Entry> RedisRanking::page(const std::string& name, int64_t version, size_t start,
                                                        size_t count) {
  if (count == 0) return {};
  ensureLoaded(name, version);
  RedisReply rows = redis_.run(
      {"ZREVRANGE", key(name, version), std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"});
  return entries(rows, start);
}

std::vector<LeaderboardIndex::Entry> RedisRanking::around(const std::string& name, int64_t version, int64_t playerId,
                                                          size_t count) {
  if (count == 0) return {};
  ensureLoaded(name, version);
  std::string board = key(name, version);
  auto found = redis_.pipeline({{"ZREVRANK", board, member(playerId)}, {"ZCARD", board}});
  if (!found[0].integer) return {};
  size_t position = static_cast<size_t>(*found[0].integer), size = static_cast<size_t>(found[1].integer.value_or(0));
  size_t start = position > count / 2 ? position - count / 2 : 0;
  if (start + count > size) start = size > count ? size - count : 0;
  return page(name, version, start, count);
}

}  // namespace backend
