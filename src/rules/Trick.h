#pragma once

#include <array>
#include <cstdint>

#include "rules/Card.h"
#include "rules/CardSet.h"

namespace rules {

// The cards of one trick in playing order with the seat that played each.
class Trick {
 public:
  static constexpr int MAX_CARDS = 4;

  constexpr void add(int seat, Card card) {
    // The count is read once: each byte store may alias it, and reloading it costs a
    // store-to-load round trip per field.
    const int at = mCount;
    mCards[at] = card;
    mSeats[at] = static_cast<std::int8_t>(seat);
    mCount = static_cast<std::uint8_t>(at + 1);
    mSet.add(card);
  }
  constexpr void clear() { *this = Trick(); }
  constexpr int size() const { return mCount; }
  constexpr bool empty() const { return mCount == 0; }
  constexpr Card cardAt(int i) const { return mCards[i]; }
  constexpr int seatAt(int i) const { return mSeats[i]; }
  constexpr CardSet cards() const { return mSet; }
  // The suit of the first card; Suit::None before anything is played.
  constexpr Suit ledSuit() const { return mCount == 0 ? Suit::None : mCards[0].suit(); }

  // Position in playing order of the card that takes the trick: the highest of the suit led;
  // off-suit cards never win. -1 for an empty trick.
  constexpr int winnerIndex() const {
    if (mCount == 0) return -1;
    // Within one suit a higher bit is a higher rank (the ace is the top bit of its lane).
    Card best = *mSet.highest(mCards[0].suit());
    // The last slot holding it, over every slot with the unused ones masked off. Plain
    // arithmetic, no comparisons: which seat wins is as good as random, and the compiler
    // turns comparisons here into branches that mispredict.
    const auto bestBit = static_cast<unsigned>(best.bit());
    int index = 0;
    for (int i = 1; i < MAX_CARDS; ++i) {
      unsigned same = ((static_cast<unsigned>(mCards[i].bit()) ^ bestBit) - 1U) >> 31;  // bits < 256
      unsigned used = static_cast<unsigned>(i - mCount) >> 31;
      index ^= (index ^ i) & -static_cast<int>(same & used);
    }
    return index;
  }
  constexpr int winnerSeat() const { return mCount == 0 ? -1 : mSeats[winnerIndex()]; }
  constexpr int points() const { return pointsOf(mSet); }

  // Hearts count one each, the queen of spades thirteen.
  static constexpr int pointsOf(CardSet cards) {
    return cards.countOf(Suit::Heart) + (cards.contains(QUEEN_OF_SPADES) ? 13 : 0);
  }

 private:
  std::array<Card, MAX_CARDS> mCards{};
  std::array<std::int8_t, MAX_CARDS> mSeats{};
  std::uint8_t mCount = 0;
  CardSet mSet;
};

}  // namespace rules
