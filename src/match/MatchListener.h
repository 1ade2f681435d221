#pragma once
// What a match reports as its commands are carried out. Every hook runs after the change, so a
// listener that reads the match sees the new state. Seats are seat indices.
#include <span>

#include "rules/Card.h"
#include "rules/CardList.h"
#include "rules/Scoring.h"
#include "rules/SeatList.h"

namespace match {

struct Pass {
  int from = -1, to = -1;
  rules::CardList cards;
};

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  virtual void onDealt(int /*round*/) {}
  virtual void onPassMade(int /*seat*/) {}
  // Every seat has passed and the cards have changed hands; passes are in seat order.
  virtual void onPassesExchanged(int /*round*/, int /*direction*/, std::span<const Pass> /*passes*/) {}
  virtual void onCardPlayed(int /*seat*/, rules::Card /*card*/, int /*trick*/, bool /*heartsBroken*/) {}
  // The trick's last card is down: its winner is decided, the trick is not yet taken.
  virtual void onTrickComplete(int /*winner*/, int /*points*/) {}
  virtual void onTrickTaken(int /*trick*/, int /*winner*/, int /*points*/) {}
  virtual void onRoundClosed(int /*round*/, const rules::Scoring::RoundClose& /*close*/,
                             std::span<const int> /*totals*/) {}
  virtual void onGameOver(const rules::SeatList& /*winners*/) {}
};

}  // namespace match
