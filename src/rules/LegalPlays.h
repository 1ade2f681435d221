#pragma once

#include "rules/Card.h"
#include "rules/CardSet.h"

namespace rules {

// Which cards of a hand may be played. Every function returns a non-empty set for a non-empty
// hand, so neither a person nor the computer can ever be left without a card.
class LegalPlays {
 public:
  // Cards the seat may lead with (the trick is empty).
  static constexpr CardSet leads(CardSet hand, bool isHeartBroken, bool isFirstTrick) {
    CardSet hearts = hand.ofSuit(Suit::Heart);
    // A select after the first trick, as in follows: whether hearts are open is as good as
    // random from one lead to the next.
    bool anyCard = (hearts == hand) | isHeartBroken;
    if (!isFirstTrick) return anyCard ? hand : hand - hearts;
    if (anyCard) return hand;
    if (hand.contains(TWO_OF_CLUBS)) return CardSet::single(TWO_OF_CLUBS);
    // The first leader always holds the two of clubs in a dealt round; a hand built any other
    // way falls back to the ordinary lead rather than having no card at all.
    return hand - hearts;
  }

  // Cards the seat may play when `led` was led. Hearts being broken does not matter here.
  static constexpr CardSet follows(CardSet hand, Suit led, bool isFirstTrick) {
    CardSet following = hand.ofSuit(led);
    // A select rather than a branch after the first trick: being void in the suit led is as
    // good as random in play, and a mispredicted branch there costs more than the select.
    if (!isFirstTrick) return following.empty() ? hand : following;
    if (!following.empty()) return following;
    // First trick, void in the led suit: no penalty card while anything else is held. A hand
    // of nothing but penalty cards gives up a heart before the queen of spades.
    CardSet hearts = hand.ofSuit(Suit::Heart);
    CardSet clean = hand - hearts - QUEEN_OF_SPADES;
    if (!clean.empty()) return clean;
    if (!hearts.empty()) return hearts;
    return hand;
  }

  // `trickSuit` is Suit::None when the seat leads.
  static constexpr CardSet legal(CardSet hand, Suit trickSuit, bool isHeartBroken, bool isFirstTrick) {
    return trickSuit == Suit::None ? leads(hand, isHeartBroken, isFirstTrick) : follows(hand, trickSuit, isFirstTrick);
  }
};

}  // namespace rules
