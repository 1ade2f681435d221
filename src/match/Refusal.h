#pragma once
// Why the match refused a command. A refused command changes nothing.
#include <cstdint>

#include "rules/PlayFault.h"

namespace match {

enum class Refusal : std::uint8_t {
  None = 0,
  WrongPhase,     // not a command of this moment of the round
  NoSuchSeat,     // the seat index is not at this table
  OutOfTurn,      // another seat is to play
  NotHeld,        // the seat does not hold the card
  Illegal,        // held, but the rules do not allow it now
  AlreadyPassed,  // the seat has made its pass this round
  BadPass,        // not three distinct cards
  BadDeal,        // hands of the wrong size, overlapping, or not the table's deck
};

constexpr const char* reasonText(Refusal r) {
  switch (r) {
    case Refusal::None: return "accepted";
    case Refusal::WrongPhase: return "not now";
    case Refusal::NoSuchSeat: return "no such seat";
    case Refusal::OutOfTurn: return "out of turn";
    case Refusal::NotHeld: return "card not held";
    case Refusal::Illegal: return "card not allowed now";
    case Refusal::AlreadyPassed: return "already passed";
    case Refusal::BadPass: return "a pass is three distinct cards";
    case Refusal::BadDeal: return "not a deal of this table";
  }
  return "refused";
}

// What a command answers: accepted, or the reason it was refused.
struct Outcome {
  constexpr Outcome() = default;
  constexpr Outcome(Refusal r, rules::PlayFault f = rules::PlayFault::None) : refusal(r), fault(f) {}

  Refusal refusal = Refusal::None;
  // For an Illegal card, the rule that forbids it; None for every other answer.
  rules::PlayFault fault = rules::PlayFault::None;
  constexpr bool ok() const { return refusal == Refusal::None; }
  constexpr explicit operator bool() const { return ok(); }
  constexpr const char* reason() const { return reasonText(refusal); }
};

}  // namespace match
