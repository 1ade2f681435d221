#pragma once

#include "rules/Card.h"
#include "rules/CardList.h"
#include "rules/CardSet.h"
#include "rules/LegalPlays.h"
#include "rules/RandomSource.h"

namespace rules {

// The computer seat's choices. They are deterministic: the only chance in the computer's play is
// its thinking delay, which belongs to the table's clock, not to the rules.
class ComputerPlayer {
 public:
  // The first three cards in hand order (hearts, spades, diamonds, clubs, each from the lowest
  // rank up), in that order. Fewer when the hand holds fewer.
  static constexpr CardList choosePass(CardSet hand) {
    CardList pass;
    for (Card c : hand.inHandOrder()) {
      if (pass.size() == 3) break;
      pass.push(c);
    }
    return pass;
  }

  // The lowest-ranked card the rules allow; among equal ranks the first in hand order. The hand
  // must not be empty. `trickSuit` is Suit::None when the seat leads.
  static constexpr Card chooseCard(CardSet hand, Suit trickSuit, bool isHeartBroken, bool isFirstTrick) {
    return chooseLowest(LegalPlays::legal(hand, trickSuit, isHeartBroken, isFirstTrick));
  }
  // The same choice from cards already known to be legal (not empty).
  static constexpr Card chooseLowest(CardSet legal) { return *legal.lowestRank(); }

  // Any legal card, uniformly: the opponent used to exercise the rules in tests and benchmarks.
  static Card chooseRandomLegal(CardSet hand, Suit trickSuit, bool isHeartBroken, bool isFirstTrick,
                                RandomSource& random) {
    return chooseRandom(LegalPlays::legal(hand, trickSuit, isHeartBroken, isFirstTrick), random);
  }
  // A uniform pick from cards already known to be legal (not empty).
  static Card chooseRandom(CardSet legal, RandomSource& random) { return legal.nth(random.uniformInt(legal.count())); }
};

}  // namespace rules
