/*
 * Turns a cycle index into a pass direction, and a direction into giving and receiving seats. Both
 * seat lookups use one signed step, added to find the receiver and subtracted to find the giver,
 * so each undoes the other.
 */
#include "rules/PassCycle.h"

namespace rules {
namespace {

// The remainder keeps the sign of `value`: -1 % 4 is -1, and adding 4 before reducing again gives
// 3.
int wrap(int value, int n) { return ((value % n) + n) % n; }

// Seats moved forward in play order by a direction.
int stepOf(int direction) {
  switch (direction) {
    case 1: return 1;
    case 2: return 2;
    case 3: return -1;
    default: return 0;
  }
}

}  // namespace

int PassCycle::getPassDirection(int& passDirectionIndex, int seats) {
  if (seats == 3) {
    passDirectionIndex = wrap(passDirectionIndex, 3);
    return PASS_DIR_FOR_3[passDirectionIndex];
  }
  if (seats == 4) {
    passDirectionIndex = wrap(passDirectionIndex, 4);
    return PASS_DIR_FOR_4[passDirectionIndex];
  }
  return -1;
}

int PassCycle::directionOfRound(int round, int seats) {
  // Round 5 with four seats has index 4, which wraps to 0 and gives direction 1.
  int index = round - 1;
  return getPassDirection(index, seats);
}

int PassCycle::getPassPlayer(int giver, int direction, int seats) {
  int step = stepOf(direction);
  if (step == 0 || seats <= 0 || giver < 0 || giver >= seats) return -1;
  return wrap(giver + step, seats);
}

int PassCycle::passGiver(int receiver, int direction, int seats) {
  int step = stepOf(direction);
  if (step == 0 || seats <= 0 || receiver < 0 || receiver >= seats) return -1;
  return wrap(receiver - step, seats);
}

void PassCycle::exchange(std::array<CardSet, 4>& hands, const std::array<CardSet, 4>& given, int direction, int seats) {
  if (stepOf(direction) == 0 || seats < 1 || seats > 4) return;
  std::array<CardSet, 4> received{};
  // Each `given[s]` must be part of `hands[s]`: it reaches the receiver whether or not the giver
  // held it.
  for (int s = 0; s < seats; ++s) {
    hands[s] -= given[s];
    received[getPassPlayer(s, direction, seats)] |= given[s];
  }
  for (int s = 0; s < seats; ++s) hands[s] |= received[s];
}

}  // namespace rules
