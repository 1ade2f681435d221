#pragma once

#include <span>

#include "rules/Card.h"
#include "rules/CardList.h"
#include "rules/CardSet.h"
#include "rules/Round.h"
#include "rules/Scoring.h"
#include "rules/SeatList.h"

namespace rules {

// What a simulated game reports as it goes; every hook is optional. Rounds and tricks count from 1.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  // Hands as dealt, before any pass.
  virtual void onDeal(int round, std::span<const CardSet> hands) { (void)round, (void)hands; }
  // passes[s] is what seat s gives to PassCycle::getPassPlayer(s, direction); not called in hold rounds.
  virtual void onPass(int round, int direction, std::span<const CardList> passes) {
    (void)round, (void)direction, (void)passes;
  }
  // Called before the card is applied, so `before` still shows the hand and the trick it joins.
  virtual void onPlay(int round, int trick, int seat, Card card, const Round& before) {
    (void)round, (void)trick, (void)seat, (void)card, (void)before;
  }
  virtual void onTrick(int round, int trick, int winner, int points) {
    (void)round, (void)trick, (void)winner, (void)points;
  }
  virtual void onRound(int round, const Scoring::RoundClose& close, std::span<const int> totals) {
    (void)round, (void)close, (void)totals;
  }
  virtual void onGame(int rounds, std::span<const int> totals, const SeatList& winners) {
    (void)rounds, (void)totals, (void)winners;
  }
};

}  // namespace rules
