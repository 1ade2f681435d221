#pragma once
// What a table is played for. The bet window offers these stakes, computer seats stake the
// smallest, and nothing else reaches a table, so a stake read from outside above the largest
// (a saved game, a remembered choice) is damage, and a pot can never overflow.
#include <array>

#include "rules/Scoring.h"

namespace match {

inline constexpr std::array<int, 6> STAKE_CHOICES = {100, 250, 500, 1000, 2500, 5000};
inline constexpr int MAX_STAKE = STAKE_CHOICES.back();
// A full table's pot: the most one game pays.
inline constexpr int MAX_POT = rules::MAX_SEATS * MAX_STAKE;

}  // namespace match
