#pragma once

#include <array>
#include <cstdint>

#include "rules/GameObserver.h"
#include "rules/HardPlayer.h"
#include "rules/RandomSource.h"
#include "rules/SeatList.h"

namespace rules {

// How every seat picks its card in a simulated game. Passing always follows the computer's rule.
enum class SeatPolicy { Computer, RandomLegal };

// The level of every seat of a simulated game, and the seed the hard seats' own streams start from
// (seat s from seed + s), apart from the deal's stream.
struct SeatLevels {
  std::array<Difficulty, 4> levels{};
  std::uint64_t seed = 1;
  int samples = HardPlayer::SAMPLES;  // deals each hard decision tries
};

struct GameResult {
  bool finished = false;  // some seat reached MATCH_POINT
  int rounds = 0;
  std::array<int, 4> totals{};
  SeatList winners;
};

// Whole games of computer seats on the rules core alone, dealt, passed, played and scored exactly
// as the table does it, for property tests and benchmarks.
class GameSimulator {
 public:
  // A game can not run longer than this: every round hands out at least 26 points.
  static constexpr int MAX_ROUNDS = 64;

  static GameResult simulateGame(int seats, RandomSource& random, GameObserver* observer = nullptr,
                                 SeatPolicy policy = SeatPolicy::Computer);
  // A game with the seats at their levels; default seats pass and play exactly as above.
  static GameResult simulateGame(int seats, RandomSource& random, const SeatLevels& levels,
                                 GameObserver* observer = nullptr);

  // One round: deal, pass for cycle index `passIndex`, thirteen (or seventeen) tricks. Returns
  // the round's points before the moon rule.
  static std::array<int, 4> playRound(int seats, int round, int passIndex, RandomSource& random, GameObserver* observer,
                                      SeatPolicy policy);
};

// A whole game of `seats` (3 or 4) computer seats from a seed.
GameResult simulateGame(int seats, std::uint64_t seed, GameObserver* observer = nullptr,
                        SeatPolicy policy = SeatPolicy::Computer);

}  // namespace rules
