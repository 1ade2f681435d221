#pragma once

#include <cstdint>

#include "rules/RandomSource.h"

namespace rules {

// A small reproducible source (SplitMix64 with rejection to keep every value equally likely) for
// tools, tests and benchmarks that need the same games from the same seed.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : mState(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (mState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // n <= 1 yields 0 without a draw, which the sequences recorded for given seeds depend on.
  int uniformInt(int n) override { return n <= 1 ? 0 : nextBelow(n); }

  // Uniform in [0, n) for n >= 1, drawing on every call, n == 1 included: for callers that need
  // no particular sequence, such as random playouts, where a single legal card is common and
  // the test that skips its draw mispredicts. Lemire's multiply-shift; the division that decides
  // rejection runs only in the rare case the low half lands in the biased zone.
  int nextBelow(int n) {
    auto bound = static_cast<std::uint32_t>(n);
    std::uint64_t product = (next() >> 32) * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
      // A bound of 1 has a threshold of 0: nothing is rejected and the value is 0.
      std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
      while (low < threshold) {
        product = (next() >> 32) * bound;
        low = static_cast<std::uint32_t>(product);
      }
    }
    return static_cast<int>(product >> 32);
  }

 private:
  std::uint64_t mState;
};

}  // namespace rules
