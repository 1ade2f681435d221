#pragma once

#include <cstdint>

#include "rules/Card.h"
#include "rules/CardSet.h"

namespace rules {

// Which rule keeps a held card from being played now, so a refusal can be explained to the
// player rather than only reported.
enum class PlayFault : std::uint8_t {
  None = 0,              // the card may be played (or is not in the hand: holding it is not a rule of play)
  MustLeadTwoOfClubs,    // the round's first lead is the two of clubs
  MustFollowSuit,        // the seat holds the suit led
  NoPointsOnFirstTrick,  // a void seat may not give a heart or the queen of spades to the first trick
  HeartsNotBroken,       // hearts may not be led before one has been played
};

constexpr const char* faultName(PlayFault f) {
  switch (f) {
    case PlayFault::None: return "none";
    case PlayFault::MustLeadTwoOfClubs: return "must lead the two of clubs";
    case PlayFault::MustFollowSuit: return "must follow suit";
    case PlayFault::NoPointsOnFirstTrick: return "no points on the first trick";
    case PlayFault::HeartsNotBroken: return "hearts not broken";
  }
  return "?";
}

// Why `card` may not be played from `hand` with the round in this state; the same cases as
// LegalPlays, so a card is refused with a fault exactly when LegalPlays leaves it out.
// `trickSuit` is Suit::None when the seat leads.
constexpr PlayFault playFault(CardSet hand, Suit trickSuit, bool isHeartBroken, bool isFirstTrick, Card card) {
  if (!hand.contains(card)) return PlayFault::None;
  const CardSet hearts = hand.ofSuit(Suit::Heart);
  if (trickSuit == Suit::None) {
    // A hand of hearts alone, or hearts open: any lead.
    if (hearts == hand || isHeartBroken) return PlayFault::None;
    // The two of clubs outranks the hearts rule: on the first lead nothing else may go, heart or not.
    if (isFirstTrick && hand.contains(TWO_OF_CLUBS)) {
      return card == TWO_OF_CLUBS ? PlayFault::None : PlayFault::MustLeadTwoOfClubs;
    }
    return card.isHeart() ? PlayFault::HeartsNotBroken : PlayFault::None;
  }
  if (hand.hasSuit(trickSuit)) return card.suit() == trickSuit ? PlayFault::None : PlayFault::MustFollowSuit;
  if (!isFirstTrick || cardPoints(card) == 0) return PlayFault::None;
  // Void on the first trick: a penalty card only when nothing else is held, a heart before the queen.
  const CardSet clean = hand - hearts - QUEEN_OF_SPADES;
  if (!clean.empty()) return PlayFault::NoPointsOnFirstTrick;
  if (card == QUEEN_OF_SPADES && !hearts.empty()) return PlayFault::NoPointsOnFirstTrick;
  return PlayFault::None;
}

}  // namespace rules
