#pragma once

#include "rules/Card.h"
#include "rules/CardSet.h"
#include "rules/Round.h"

namespace rules {

// The quick judgement every seat uses in the hard player's playouts: duck under the card that is
// winning, shed the queen of spades and high hearts when void, lead low. It sees only the seat's
// hand in the playout's deal, so it is cheap enough to run hundreds of rounds per decision, and
// strong enough that a playout's points say something about the card tried first.
class PlayoutPolicy {
 public:
  static Card choose(const Round& round) {
    const CardSet legal = round.legalPlays();
    const Trick& trick = round.trick();
    if (trick.empty()) return *legal.lowestRank();
    const Suit led = trick.ledSuit();
    const CardSet follow = legal.ofSuit(led);
    if (!follow.empty()) {
      const Card top = *trick.cards().highest(led);
      const CardSet under = follow & CardSet((std::uint64_t{1} << top.bit()) - 1);
      if (!under.empty()) return *under.highest(led);
      // Taking the trick anyway: with the highest card, keeping the queen back while another will do.
      const CardSet safe = follow - QUEEN_OF_SPADES;
      return safe.empty() ? QUEEN_OF_SPADES : *safe.highest(led);
    }
    if (legal.contains(QUEEN_OF_SPADES)) return QUEEN_OF_SPADES;
    if (legal.hasSuit(Suit::Heart)) return *legal.highest(Suit::Heart);
    return highestRank(legal);
  }

  // The highest rank over all suits (not empty).
  static constexpr Card highestRank(CardSet cards) {
    const std::uint64_t m = cards.mask();
    const std::uint64_t lanes = (m | m >> 16 | m >> 32 | m >> 48) & CardSet::LANE;
    const int face = 63 - std::countl_zero(lanes);
    for (int suit = 0; suit < 4; ++suit) {
      if ((m >> (16 * suit + face)) & 1) return Card::fromBit(16 * suit + face);
    }
    return *cards.begin();
  }
};

}  // namespace rules
