#pragma once
// Send-to-delivery times in whole microseconds, one bucket per microsecond up to a ceiling; merged
// across worker processes by the load driver.
#include <cstdint>
#include <cstdio>
#include <vector>

class LatencyHistogram {
 public:
  static constexpr uint32_t kCeilingUs = 1'000'000;

  void add(int64_t us) {
    if (us < 0) us = 0;
    ++buckets_[us >= kCeilingUs ? kCeilingUs : static_cast<uint32_t>(us)];
    ++count_;
  }
  void merge(uint32_t bucket, uint64_t n) {
    buckets_[bucket > kCeilingUs ? kCeilingUs : bucket] += n;
    count_ += n;
  }
  uint64_t count() const { return count_; }
  // The smallest time below which a share `q` of the samples lie.
  uint32_t quantile(double q) const {
    const uint64_t rank = static_cast<uint64_t>(q * static_cast<double>(count_));
    uint64_t seen = 0;
    for (uint32_t i = 0; i <= kCeilingUs; ++i)
      if ((seen += buckets_[i]) > rank) return i;
    return kCeilingUs;
  }
  // Non-empty buckets as "bucket count" lines, for the pipe back to the driver.
  void write(std::FILE* out) const {
    for (uint32_t i = 0; i <= kCeilingUs; ++i)
      if (buckets_[i]) std::fprintf(out, "%u %llu\n", i, static_cast<unsigned long long>(buckets_[i]));
  }

 private:
  std::vector<uint64_t> buckets_ = std::vector<uint64_t>(kCeilingUs + 1);
  uint64_t count_ = 0;
};
