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

std::optional<int64_t> RedisRanking::playerOf(const std::string& member) {
  // Anything else in the set (written there by hand) is not a player, and is left out of the page.
  if (member.size() != 19 || member.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int64_t countdown = std::stoll(member);
  if (countdown >= kTop) return std::nullopt;
  return kTop - countdown;
}

std::string RedisRanking::key(const std::string& name, int64_t version) const {
  return prefix_ + name + ":" + std::to_string(version);
}

std::string RedisRanking::mark(const std::string& board) { return board + ":loaded"; }

bool RedisRanking::marked(const RedisReply& exists) { return exists.integer.value_or(0) != 0; }

void RedisRanking::rebuild(const std::string& name, int64_t version) {
  // The mark is set only once a rebuild is complete, and it lives and dies with the set in the same
  // Redis: after a restart both are gone and the set is rebuilt.
  std::string board = key(name, version);
  std::lock_guard lock(loading_);
  if (marked(redis_.run({"EXISTS", mark(board)}))) return;  // another request here rebuilt it meanwhile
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
  redis_.run({"SET", mark(board), "1"});
}

void RedisRanking::set(int64_t playerId, const std::vector<Score>& scores) {
  // The scores go in first: a rebuild that follows adds only the players the set does not hold.
  std::vector<std::vector<std::string>> commands;
  for (const auto& s : scores) {
    std::string board = key(s.name, s.version);
    // Two services may write one player at once and reach Redis in the other order than the store. A
    // Max only rises and a Min only falls, so GT and LT keep the later value whatever the order.
    std::vector<std::string> add{"ZADD", board};
    if (s.aggregation == Aggregation::Max) add.push_back("GT");
    if (s.aggregation == Aggregation::Min) add.push_back("LT");
    add.insert(add.end(), {std::to_string(s.value), member(playerId)});
    commands.push_back(std::move(add));
    commands.push_back({"EXISTS", mark(board)});
  }
  auto replies = redis_.pipeline(commands);
  for (size_t i = 0; i < scores.size(); ++i)
    if (!marked(replies[2 * i + 1])) rebuild(scores[i].name, scores[i].version);
}

std::vector<LeaderboardIndex::Entry> RedisRanking::entries(const RedisReply& withScores, size_t start) const {
  std::vector<LeaderboardIndex::Entry> out;
  for (size_t i = 0; i + 1 < withScores.items.size(); i += 2) {
    auto id = playerOf(withScores.items[i].text.value_or(""));
    if (id) out.push_back({*id, scoreOf(withScores.items[i + 1].text), start + out.size()});
  }
  return out;
}

std::vector<std::string> RedisRanking::range(const std::string& board, size_t start, size_t count) {
  return {"ZREVRANGE", board, std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"};
}

std::vector<LeaderboardIndex::Entry> RedisRanking::page(const std::string& name, int64_t version, size_t start,
                                                        size_t count) {
  if (count == 0) return {};
  // The mark is asked with the page, so that a board already there costs one round trip.
  std::string board = key(name, version);
  auto replies = redis_.pipeline({{"EXISTS", mark(board)}, range(board, start, count)});
  if (marked(replies[0])) return entries(replies[1], start);
  rebuild(name, version);
  return entries(redis_.run(range(board, start, count)), start);
}

std::vector<LeaderboardIndex::Entry> RedisRanking::around(const std::string& name, int64_t version, int64_t playerId,
                                                          size_t count) {
  if (count == 0) return {};
  std::string board = key(name, version);
  std::vector<std::vector<std::string>> find = {
      {"EXISTS", mark(board)}, {"ZREVRANK", board, member(playerId)}, {"ZCARD", board}};
  auto found = redis_.pipeline(find);
  if (!marked(found[0])) {
    rebuild(name, version);
    found = redis_.pipeline(find);
  }
  if (!found[1].integer) return {};
  size_t position = static_cast<size_t>(*found[1].integer), size = static_cast<size_t>(found[2].integer.value_or(0));
  size_t start = position > count / 2 ? position - count / 2 : 0;
  if (start + count > size) start = size > count ? size - count : 0;
  return entries(redis_.run(range(board, start, count)), start);
}

}  // namespace backend
