/*
 * Builds one seat's view of a round from the cards it sees played. Each observed card updates
 * voids, played cards and the trick; the one that fills the trick also credits the points and
 * makes the winner the next leader, from which the turn is worked out.
 */
#include "rules/SeatKnowledge.h"

namespace rules {

SeatKnowledge SeatKnowledge::begin(int seat, int seats, CardSet hand, CardSet passed, int passedTo, CardSet received,
                                   int receivedFrom) {
  SeatKnowledge k;
  k.seat = seat;
  k.seats = seats;
  k.hand = hand;
  k.passed = passed;
  k.passedTo = passedTo;
  k.received = received;
  k.receivedFrom = receivedFrom;
  if (hand.contains(TWO_OF_CLUBS)) k.leader = seat;
  return k;
}

void SeatKnowledge::observe(int player, Card card) {
  if (player < 0 || player >= seats) return;
  const Suit led = trick.ledSuit();
  if (led == Suit::None) {
    leader = player;
    // A heart led before hearts are broken is allowed only from a hand of nothing else.
    if (card.isHeart() && !heartBroken && !firstTrick) voids[player] |= 0x7;
  } else if (card.suit() != led) {
    voids[player] |= static_cast<std::uint8_t>(1U << static_cast<int>(led));
  }
  played[player].add(card);
  if (player == seat) hand.remove(card);
  // Updated after the void check above, which depends on whether hearts were broken before this
  // card.
  heartBroken |= card.isHeart();
  trick.add(player, card);
  if (trick.size() < seats) return;
  const int winner = trick.winnerSeat();
  points[winner] += trick.points();
  leader = winner;
  trick.clear();
  firstTrick = false;
  ++tricksDone;
}

int SeatKnowledge::turn() const {
  // With four seats, 13 finished tricks make 52 cards, the whole deck, so nobody is to play.
  if (tricksDone * seats + trick.size() >= deck().count()) return -1;
  if (trick.empty()) return leader;
  return (trick.seatAt(trick.size() - 1) + 1) % seats;
}

}  // namespace rules
