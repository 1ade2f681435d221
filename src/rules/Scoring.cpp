/*
 * Applies the moon rule to one round's points, then judges running totals for the end of the game
 * and its winners.
 */
#include "rules/Scoring.h"

#include <algorithm>

namespace rules {

Scoring::RoundClose Scoring::closeRound(std::span<const int> roundPoints) {
  RoundClose close;
  int seats = static_cast<int>(std::min<std::size_t>(roundPoints.size(), MAX_SEATS));
  for (int s = 0; s < seats; ++s) {
    if (roundPoints[s] > ROUND_POINTS - 1 && close.moonSeat < 0) close.moonSeat = s;
    close.points[s] = roundPoints[s];
  }
  if (close.moonSeat >= 0) {
    // Points {0, 26, 0, 0} become {26, 0, 26, 26}.
    for (int s = 0; s < seats; ++s) close.points[s] = s == close.moonSeat ? 0 : ROUND_POINTS;
  }
  return close;
}

bool Scoring::isGameOver(std::span<const int> totals, int matchPoint) {
  return std::any_of(totals.begin(), totals.end(), [matchPoint](int t) { return t >= matchPoint; });
}

SeatList Scoring::winners(std::span<const int> totals) {
  SeatList list;
  if (totals.empty()) return list;
  int lowest = *std::min_element(totals.begin(), totals.end());
  // The bound keeps the pushes within the list's capacity; totals {40, 101, 40, 77} give seats 0
  // and 2.
  for (std::size_t s = 0; s < totals.size() && s < MAX_SEATS; ++s) {
    if (totals[s] == lowest) list.push(static_cast<int>(s));
  }
  return list;
}

}  // namespace rules
