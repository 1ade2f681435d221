#include "Leaderboards.h"

#include <algorithm>
#include <iostream>

namespace backend {

std::shared_ptr<Leaderboards::Board> Leaderboards::board(const std::string& name, int64_t version) {
  std::lock_guard lock(boardsMutex_);
  auto& slot = boards_[name];
  if (!slot.second || slot.first < version) {
    // A new period: the previous version's ranking is dropped; its rows stay in the store.
    slot = {version, std::make_shared<Board>()};
  } else if (slot.first > version) {
    return std::make_shared<Board>();  // an older period asked for: served from a throwaway ranking
  }
  return slot.second;
}

void Leaderboards::ensureLoaded(Board& b, const std::string& name, int64_t version) {
  {
    std::shared_lock read(b.mutex);
    if (b.loaded) return;
  }
  std::unique_lock write(b.mutex);
  if (b.loaded) return;
  store_.forEachStatistic(name, version, [&](int64_t id, int64_t value) { b.index.set(id, value); });
  b.loaded = true;
}

void Leaderboards::submit(int64_t playerId, const std::vector<Submission>& submissions, int64_t now) {
  std::lock_guard playerLock(playerLocks_[static_cast<uint64_t>(playerId) % playerLocks_.size()]);
  if (shared_) {
    std::vector<StatisticUpdate> updates;
    for (const auto& s : submissions) updates.push_back({s.stat->name, s.version, s.value, s.stat->aggregation});
    std::vector<int64_t> stored = store_.updateStatistics(playerId, updates, now);
    std::vector<RedisRanking::Score> scores;
    for (size_t i = 0; i < updates.size(); ++i)
      scores.push_back({updates[i].name, updates[i].version, stored[i], updates[i].aggregation});
    try {
      shared_->set(playerId, scores);
    } catch (const std::exception& e) {
      // The scores are stored, which is what the caller is told; answering with an error would have a
      // retry add a Sum twice. The shared ranking shows them again from the player's next write, or
      // from its rebuild after a Redis restart (a rebuild that failed here is tried again by the next call).
      std::cerr << "hearts-backend: the shared leaderboard missed a write: " << e.what() << "\n";
    }
    return;
  }
  std::vector<std::shared_ptr<Board>> boards;
  std::vector<StatisticUpdate> updates;
  for (const auto& s : submissions) {
    boards.push_back(board(s.stat->name, s.version));
    ensureLoaded(*boards.back(), s.stat->name, s.version);
    updates.push_back({s.stat->name, s.version, s.value, s.stat->aggregation});
  }
  std::vector<int64_t> stored = store_.updateStatistics(playerId, updates, now);
  for (size_t i = 0; i < boards.size(); ++i) {
    std::unique_lock write(boards[i]->mutex);
    boards[i]->index.set(playerId, stored[i]);
  }
}

std::vector<LeaderboardIndex::Entry> Leaderboards::top(const std::string& name, int64_t version, size_t start,
                                                       size_t count) {
  if (shared_) return shared_->page(name, version, start, count);
  auto b = board(name, version);
  ensureLoaded(*b, name, version);
  std::shared_lock read(b->mutex);
  return b->index.page(start, count);
}

std::vector<LeaderboardIndex::Entry> Leaderboards::around(const std::string& name, int64_t version, int64_t playerId,
                                                          size_t count) {
  if (shared_) return shared_->around(name, version, playerId, count);
  auto b = board(name, version);
  ensureLoaded(*b, name, version);
  std::shared_lock read(b->mutex);
  auto position = b->index.positionOf(playerId);
  if (!position || count == 0) return {};
  size_t size = b->index.size();
  size_t start = *position > count / 2 ? *position - count / 2 : 0;
  if (start + count > size) start = size > count ? size - count : 0;
  return b->index.page(start, count);
}

}  // namespace backend
