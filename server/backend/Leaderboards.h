#pragma once
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "LeaderboardIndex.h"
#include "RedisRanking.h"
#include "Store.h"
#include "TitleConfig.h"

namespace backend {

// Statistic writes and leaderboard reads. A write goes to the store first and then to the ranking,
// under a per-player lock so that two writes of one player reach both in the same order. The ranking
// is this service's own, in memory, or with `shared` the one all services of the title keep in Redis.
class Leaderboards {
 public:
  explicit Leaderboards(Store& store, RedisRanking* shared = nullptr) : store_(store), shared_(shared) {}
  struct Submission {
    const StatisticConfig* stat;
    int64_t version;
    int64_t value;
  };
  // Writes every submission in one transaction, then ranks the stored results.
  void submit(int64_t playerId, const std::vector<Submission>& submissions, int64_t now);
  std::vector<LeaderboardIndex::Entry> top(const std::string& name, int64_t version, size_t start, size_t count);
  std::vector<LeaderboardIndex::Entry> around(const std::string& name, int64_t version, int64_t playerId, size_t count);

 private:
  struct Board {
    std::shared_mutex mutex;
    bool loaded = false;
    LeaderboardIndex index;
  };
  std::shared_ptr<Board> board(const std::string& name, int64_t version);
  void ensureLoaded(Board& b, const std::string& name, int64_t version);

  Store& store_;
  RedisRanking* shared_;
  std::mutex boardsMutex_;
  std::map<std::string, std::pair<int64_t, std::shared_ptr<Board>>> boards_;  // latest version per statistic
  std::array<std::mutex, 64> playerLocks_;
};

}  // namespace backend
