#pragma once

#include <array>
#include <span>

#include "rules/SeatList.h"

namespace rules {

inline constexpr int MATCH_POINT = 100;
inline constexpr int ROUND_POINTS = 26;
inline constexpr int MAX_SEATS = 4;

// The most rounds a game of `seats` can last. Every round adds ROUND_POINTS or more to the totals
// together (a moon adds more), and the game is over once one total reaches MATCH_POINT, so the
// totals can take only so many rounds before one of them must.
constexpr int maxRounds(int seats) { return seats * (MATCH_POINT - 1) / ROUND_POINTS + 1; }
static_assert(maxRounds(4) == 16 && maxRounds(3) == 12);

// Closing a round and deciding the game. Seats are the indices of the spans.
class Scoring {
 public:
  struct RoundClose {
    std::array<int, MAX_SEATS> points{};  // the round's points after the moon rule
    int moonSeat = -1;                    // the seat that shot the moon, or -1
  };

  // A seat that took every penalty point (26) scores 0 and every other seat 26; otherwise every
  // seat keeps what it took. The first such seat in seat order counts.
  static RoundClose closeRound(std::span<const int> roundPoints);
  // Over when some total has reached `matchPoint` (the game's limit, MATCH_POINT unless a tool
  // plays shorter games).
  static bool isGameOver(std::span<const int> totals, int matchPoint = MATCH_POINT);
  // The seats sharing the lowest total, in ascending seat index.
  static SeatList winners(std::span<const int> totals);
};

}  // namespace rules
