/*
 * Keeps each player's value in a map and the ranking in a tree that counts its nodes; set() must
 * change both together. Nothing here locks, so callers must.
 */
#include "LeaderboardIndex.h"

namespace backend {

void LeaderboardIndex::set(int64_t playerId, int64_t value) {
  auto [it, fresh] = values_.try_emplace(playerId, value);
  if (!fresh) {
    if (it->second == value) return;
    // Needs the old value to find the old key, so it precedes the assignment.
    tree_.erase(Key{-it->second, playerId});
    it->second = value;
  }
  tree_.insert(Key{-value, playerId});
}

std::optional<size_t> LeaderboardIndex::positionOf(int64_t playerId) const {
  auto it = values_.find(playerId);
  if (it == values_.end()) return std::nullopt;
  // Counts the smaller keys: (-80,9), (-50,3), (-50,7) put player 7 at 2.
  return tree_.order_of_key(Key{-it->second, playerId});
}

std::vector<LeaderboardIndex::Entry> LeaderboardIndex::page(size_t start, size_t count) const {
  std::vector<Entry> out;
  if (start >= tree_.size()) return out;
  auto it = tree_.find_by_order(start);
  for (size_t i = 0; i < count && it != tree_.end(); ++i, ++it) out.push_back({it->second, -it->first, start + i});
  return out;
}

}  // namespace backend
