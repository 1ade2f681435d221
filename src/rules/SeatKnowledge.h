#pragma once

#include <array>
#include <cstdint>

#include "rules/Card.h"
#include "rules/CardSet.h"
#include "rules/Trick.h"

namespace rules {

// Everything one seat can know about the round under way: its own hand, every card played and by
// whom, what it passed and to whom, what it was given, the voids the play has shown and the points
// each seat has taken. A player that decides from this value alone can not peek at hidden hands,
// and two deals that look the same from the seat give the same value.
struct SeatKnowledge {
  int seat = 0;
  int seats = 4;
  CardSet hand;                         // the seat's cards still in hand
  std::array<CardSet, 4> played{};      // cards each seat has played this round
  Trick trick;                          // the trick under way, with who played what
  std::array<std::uint8_t, 4> voids{};  // per seat, bit 1 << suit once the seat has shown it holds none
  CardSet passed;                       // what this seat gave; -1 in passedTo on a hold round
  int passedTo = -1;
  CardSet received;  // what this seat was given
  int receivedFrom = -1;
  std::array<int, 4> points{};  // penalty points taken this round
  bool heartBroken = false;
  bool firstTrick = true;
  int tricksDone = 0;
  int leader = -1;  // who leads the trick under way; -1 on the first trick until the lead is seen

  // The round as the seat sees it once the pass is over: `hand` is the hand after the exchange.
  static SeatKnowledge begin(int seat, int seats, CardSet hand, CardSet passed = {}, int passedTo = -1,
                             CardSet received = {}, int receivedFrom = -1);

  // A card the table saw `player` play, this seat's own included. Cards that are not the seat's
  // to know (not legal in sequence) are still recorded: knowledge follows what happened.
  void observe(int player, Card card);

  bool isVoid(int player, Suit suit) const { return (voids[player] >> static_cast<int>(suit)) & 1; }
  // Every card of the round's deck.
  CardSet deck() const { return seats == 3 ? CardSet::fullDeck() - TWO_OF_DIAMONDS : CardSet::fullDeck(); }
  CardSet allPlayed() const { return played[0] | played[1] | played[2] | played[3]; }
  // Cards in other seats' hands: neither held here nor played.
  CardSet unseen() const { return deck() - hand - allPlayed(); }
  // How many cards `player` still holds.
  int handCount(int player) const { return (seats == 3 ? 17 : 13) - played[player].count(); }
  // The seat to play now, -1 once the round is over.
  int turn() const;
};

}  // namespace rules
