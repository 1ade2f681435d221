#pragma once
// The rankings of every statistic version as Redis sorted sets, shared by all the services of one
// title, so that a score written through one is ranked by all at once. The store stays the record:
// a set missing from Redis (a first use, a Redis restart, an eviction) is rebuilt from the store by
// the first service that needs it, without overwriting a score written meanwhile.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LeaderboardIndex.h"
#include "RedisClient.h"
#include "Store.h"

namespace backend {

class RedisRanking {
 public:
  RedisRanking(RedisClient& redis, Store& store, const std::string& titleId);
  struct Score {
    std::string name;
    int64_t version;
    int64_t value;  // as stored
    Aggregation aggregation;
  };
  void set(int64_t playerId, const std::vector<Score>& scores);
  std::vector<LeaderboardIndex::Entry> page(const std::string& name, int64_t version, size_t start, size_t count);
  // The page of `count` rows with the player as near the middle as the ends allow; empty when the player
  // has no value.
  std::vector<LeaderboardIndex::Entry> around(const std::string& name, int64_t version, int64_t playerId, size_t count);

  // Equal values rank the older account first. A sorted set orders equal scores by member, and a
  // descending read reverses that too, so the member is the id counted down from the top, in fixed width.
  static std::string member(int64_t playerId);
  static std::optional<int64_t> playerOf(const std::string& member);

 private:
  std::string key(const std::string& name, int64_t version) const;
  static std::string mark(const std::string& board);
  static bool marked(const RedisReply& exists);
  static std::vector<std::string> range(const std::string& board, size_t start, size_t count);
  // Fills the set from the store unless another service or request has done it.
  void rebuild(const std::string& name, int64_t version);
  std::vector<LeaderboardIndex::Entry> entries(const RedisReply& withScores, size_t start) const;

  RedisClient& redis_;
  Store& store_;
  std::string prefix_;
  std::mutex loading_;  // one rebuild at a time in this service; other services may rebuild alongside
};

}  // namespace backend
