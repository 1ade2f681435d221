#pragma once
// The ranking of one statistic version, in memory: positions of any player and any page in
// O(log n), which a SQL COUNT over a million rows cannot give. The store stays the record; the
// index is rebuilt from it when first used.
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace backend {

class LeaderboardIndex {
 public:
  struct Entry {
    int64_t playerId;
    int64_t value;
    size_t position;  // 0-based
  };
  // Higher values rank first; equal values rank by the older account first.
  void set(int64_t playerId, int64_t value);
  std::optional<size_t> positionOf(int64_t playerId) const;
  std::vector<Entry> page(size_t start, size_t count) const;
  size_t size() const { return values_.size(); }

 private:
  using Key = std::pair<int64_t, int64_t>;  // (-value, playerId)
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  Tree tree_;
  std::unordered_map<int64_t, int64_t> values_;
};

}  // namespace backend
