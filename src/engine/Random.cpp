/*
 * Keeps two separate 64-bit Mersenne Twister streams, each seeded from the random device on first
 * use. Both range functions draw from the game stream; seed sets both streams, while
 * reseedFromEntropy changes only the game's.
 */
#include "Random.h"

namespace engine {

std::mt19937_64& Random::game() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

std::mt19937_64& Random::cosmetic() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: range(0, 4) draws 0 to 3.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(game());
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Closed interval: scale a 53-bit draw onto [0, 1] inclusive.
  double u = static_cast<double>(game()() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

void Random::seed(uint64_t s) {
  game().seed(s);
  // The XOR gives the second stream a different seed from the same value, so both replay without
  // running in step.
  cosmetic().seed(s ^ 0x9e3779b97f4a7c15ull);
}

void Random::reseedFromEntropy() {
  std::random_device rd;
  game().seed((uint64_t(rd()) << 32) | rd());
}

}  // namespace engine
