#pragma once

#include <array>

#include "rules/CardList.h"
#include "rules/CardSet.h"
#include "rules/RandomSource.h"

namespace rules {

// Building, shuffling and dealing the deck the way the table's deck does, so a seeded run on the
// rules core deals the same hands as the table given the same random draws.
class CardDeck {
 public:
  // Suits in the order clubs, spades, hearts, diamonds, each from the two to the ace.
  static CardList ordered();
  // Draw an index uniformly from the cards left, move that card to the new deck, keep the order
  // of the rest: one draw per card.
  static CardList shuffled(RandomSource& random);
  static void removeTwoOfDiamonds(CardList& deck);
  // One card at a time to each seat in turn, starting at `firstSeat` and wrapping. A three-seat
  // deck must already be without the two of diamonds (51 cards, 17 each).
  static std::array<CardSet, 4> deal(const CardList& deck, int seats, int firstSeat = 0);
};

}  // namespace rules
