#pragma once

#include <array>

#include "rules/CardSet.h"
#include "rules/SeatKnowledge.h"
#include "rules/SeededRandom.h"

namespace rules {

// Deals that fit what a seat knows: the seat keeps its own hand, the cards it passed stay with the
// seat it gave them to until they are played, nobody holds a suit it has shown a void in, and
// every seat holds as many cards as it has left. The hidden cards are spread at random over the
// rest, each seat's share in proportion to the room it has left.
class DealSampler {
 public:
  // The hands every seat holds now. A knowledge value that no deal fits (which play can not
  // produce) gets a deal that ignores the voids rather than none.
  static std::array<CardSet, 4> sample(const SeatKnowledge& known, SeededRandom& random);
};

}  // namespace rules
