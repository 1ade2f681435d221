#pragma once
// The one global uniform random source. The game never seeds it; tests and tools may, to replay.
// Cosmetic effects draw from their own stream so that they never shift the game's sequence.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  static float value() { return range(0.f, 1.f); }
  static void seed(uint64_t seed);
  static void reseedFromEntropy();

  // A separate stream for looks (card jitter, particles).
  static std::mt19937_64& cosmetic();

 private:
  static std::mt19937_64& game();
};

}  // namespace engine
