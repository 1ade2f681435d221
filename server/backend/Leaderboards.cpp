#include "Leaderboards.h"

#include <algorithm>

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
  auto b = board(name, version);
  ensureLoaded(*b, name, version);
  std::shared_lock read(b->mutex);
  return b->index.page(start, count);
}

std::vector<LeaderboardIndex::Entry> Leaderboards::around(const std::string& name, int64_t version, int64_t playerId,
                                                          size_t count) {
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
