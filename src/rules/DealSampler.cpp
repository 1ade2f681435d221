#include "rules/DealSampler.h"

#include <bit>

#include "rules/CardList.h"

namespace rules {
namespace {

// Seats are bits of a mask below; the cards still to place are counted per mask of the seats that
// may take them, which is all Hall's condition needs: a placement exists while, for every group of
// seats, the cards only that group may take fit in the room the group has left.
struct Room {
  std::array<int, 4> need{};
  std::array<int, 16> byMask{};
  unsigned seatsMask = 0;

  bool feasible() const {
    for (unsigned group = 1; group < 16; ++group) {
      if ((group & ~seatsMask) != 0) continue;
      int cards = 0, room = 0;
      for (unsigned m = 1; m < 16; ++m)
        if ((m & ~group) == 0) cards += byMask[m];
      for (int s = 0; s < 4; ++s)
        if ((group >> s) & 1) room += need[s];
      if (cards > room) return false;
    }
    return true;
  }
};

// The cards in random order.
CardList shuffled(CardSet cards, SeededRandom& random) {
  CardList list;
  for (Card c : cards) list.push(c);
  for (int i = list.size() - 1; i > 0; --i) {
    int j = random.nextBelow(i + 1);
    Card t = list[i];
    list[i] = list[j];
    list[j] = t;
  }
  return list;
}

}  // namespace

std::array<CardSet, 4> DealSampler::sample(const SeatKnowledge& known, SeededRandom& random) {
  std::array<CardSet, 4> hands{};
  const int seats = known.seats;
  hands[known.seat] = known.hand;
  CardSet pool = known.unseen();
  if (known.passedTo >= 0 && known.passedTo < seats && known.passedTo != known.seat) {
    CardSet kept = known.passed & pool;
    hands[known.passedTo] = kept;
    pool -= kept;
  }
  Room room;
  bool anyVoid = false;
  for (int s = 0; s < seats; ++s) {
    if (s == known.seat) continue;
    room.need[s] = known.handCount(s) - hands[s].count();
    if (room.need[s] > 0) room.seatsMask |= 1U << s;
    anyVoid |= known.voids[s] != 0;
  }
  CardList order = shuffled(pool, random);
  if (!anyVoid) {
    // No void shown yet, the common case early in a round: a plain deal of the shuffled cards.
    int at = 0;
    for (int s = 0; s < seats; ++s) {
      for (int n = 0; n < room.need[s] && at < order.size(); ++n) hands[s].add(order[at++]);
    }
    return hands;
  }
  auto takers = [&](Card c) {
    unsigned m = 0;
    for (int s = 0; s < seats; ++s)
      if (((room.seatsMask >> s) & 1) && !known.isVoid(s, c.suit())) m |= 1U << s;
    return m;
  };
  for (Card c : order) ++room.byMask[takers(c)];
  if (room.byMask[0] > 0 || !room.feasible()) {
    // No deal fits: the voids are set aside so the caller still has hands of the right sizes.
    int at = 0;
    for (int s = 0; s < seats; ++s) {
      for (int n = 0; n < room.need[s] && at < order.size(); ++n) hands[s].add(order[at++]);
    }
    return hands;
  }
  // The most constrained cards first, so that the choices left later are the freest.
  for (int bits = 1; bits <= 3; ++bits) {
    for (Card c : order) {
      const unsigned mask = takers(c);
      if (std::popcount(mask) != bits) continue;
      std::array<int, 4> weight{};
      int total = 0;
      --room.byMask[mask];
      for (int s = 0; s < seats; ++s) {
        if (!((mask >> s) & 1) || room.need[s] == 0) continue;
        --room.need[s];
        if (room.feasible()) weight[s] = room.need[s] + 1;
        ++room.need[s];
        total += weight[s];
      }
      if (total == 0) {
        // Unreachable while the placement stays feasible; any seat with room keeps the sizes right.
        for (int s = 0; s < seats; ++s) weight[s] = ((mask >> s) & 1) && room.need[s] > 0 ? 1 : 0;
        for (int w : weight) total += w;
        if (total == 0) continue;
      }
      int pick = random.nextBelow(total);
      int to = 0;
      while (pick >= weight[to]) pick -= weight[to++];
      --room.need[to];
      hands[to].add(c);
    }
  }
  return hands;
}

}  // namespace rules
