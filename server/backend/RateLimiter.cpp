/*
 * Refills a key's bucket from the time passed since its last call and takes one token per granted
 * request, under a single mutex. A burst or rate of zero or less means no limit.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace backend {

int RateLimiter::take(const std::string& key, int64_t now) {
  if (rate_.burst <= 0 || rate_.perMinute <= 0) return 0;
  const double perMs = rate_.perMinute / 60000.0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > 100000) prune(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{rate_.burst, now});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min(rate_.burst, b.tokens + (now - b.at) * perMs);
    b.at = now;
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return 0;
  }
  // At 6 per minute, a bucket holding 0.25 tokens needs another 7500 ms, which rounds up to 8
  // seconds.
  return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perMs / 1000.0)));
}

// Full buckets carry no information; dropping them bounds the memory an address scan can cost.
void RateLimiter::prune(int64_t now) {
  const double perMs = rate_.perMinute / 60000.0;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    if (it->second.tokens + (now - it->second.at) * perMs >= rate_.burst)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace backend
