#pragma once

#include <array>

#include "rules/CardSet.h"

namespace rules {

// The cycle of pass directions. A direction value d means: 0 hold (no pass), 1 to the next seat in
// play order, 2 to the seat after the next, 3 to the previous seat. Play goes in ascending seat index.
class PassCycle {
 public:
  static constexpr std::array<int, 4> PASS_DIR_FOR_4 = {1, 3, 2, 0};  // left, right, across, hold
  static constexpr std::array<int, 3> PASS_DIR_FOR_3 = {1, 2, 0};     // left, right, hold

  // The direction of the round for the controller's cycle index, which is advanced by one after
  // every round. An index that has run to the end of the cycle is wrapped back in place (so the
  // caller's counter stays in range); -1 when the seat count is neither 3 nor 4.
  static int getPassDirection(int& passDirectionIndex, int seats);
  // The direction for a 1-based round number of a game that started at index 0.
  static int directionOfRound(int round, int seats);
  // The seat that `giver` passes to, or -1 for a hold round or a direction outside 1..3.
  static int getPassPlayer(int giver, int direction, int seats);
  // The seat that passes to `receiver`, or -1.
  static int passGiver(int receiver, int direction, int seats);
  // All seats hand over their three cards at once: `given[s]` leaves seat s and joins the hand of
  // getPassPlayer(s). Nothing moves in a hold round.
  static void exchange(std::array<CardSet, 4>& hands, const std::array<CardSet, 4>& given, int direction, int seats);
};

}  // namespace rules
