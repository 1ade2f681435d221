#pragma once
// What the table tells the local player when the match refuses a card.
#include <optional>

#include "match/Refusal.h"
#include "ui/LKeys.h"

namespace hearts {

// The string sheet's words for a refused card: the rule it breaks, or that another seat is to play.
// Nothing for a refusal the player could not have avoided, such as a card the match has already
// taken out of the hand.
constexpr std::optional<LKeys> refusalKey(const match::Outcome& answer) {
  switch (answer.refusal) {
    case match::Refusal::OutOfTurn:
    case match::Refusal::WrongPhase: return LKeys::NOTYOURTURN;
    case match::Refusal::Illegal: break;
    default: return std::nullopt;
  }
  switch (answer.fault) {
    case rules::PlayFault::MustLeadTwoOfClubs: return LKeys::LEADTWOCLUBS;
    case rules::PlayFault::MustFollowSuit: return LKeys::FOLLOWSUIT;
    case rules::PlayFault::NoPointsOnFirstTrick: return LKeys::NOPOINTSFIRSTTRICK;
    case rules::PlayFault::HeartsNotBroken: return LKeys::HEARTSNOTBROKEN;
    case rules::PlayFault::None: break;
  }
  return std::nullopt;
}

}  // namespace hearts
