#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "TitleConfig.h"

namespace backend {

// Token buckets by key (a player, an address, an identity). take() answers 0 when the request may
// go on, or the whole seconds the caller should wait.
class RateLimiter {
 public:
  explicit RateLimiter(RateConfig rate) : rate_(rate) {}
  int take(const std::string& key, int64_t nowMs);

 private:
  struct Bucket {
    double tokens;
    int64_t at;
  };
  void prune(int64_t nowMs);

  RateConfig rate_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace backend
