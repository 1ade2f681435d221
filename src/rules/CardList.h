#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "rules/Card.h"
#include "rules/CardSet.h"

namespace rules {

// An ordered list of at most 52 cards in fixed storage, for the places where order matters
// (a shuffled deck, a hand in hand order, a pass in the order it is given).
class CardList {
 public:
  static constexpr int CAPACITY = 52;

  constexpr void push(Card card) { mCards[mCount++] = card; }
  constexpr int size() const { return mCount; }
  constexpr bool empty() const { return mCount == 0; }
  constexpr Card operator[](int i) const { return mCards[i]; }
  constexpr Card& operator[](int i) { return mCards[i]; }
  constexpr void clear() { mCount = 0; }
  constexpr const Card* begin() const { return mCards.data(); }
  constexpr const Card* end() const { return mCards.data() + mCount; }
  constexpr Card* begin() { return mCards.data(); }
  constexpr Card* end() { return mCards.data() + mCount; }

  constexpr CardSet toSet() const {
    CardSet set;
    for (Card c : *this) set.add(c);
    return set;
  }
  // Removes the element at i and closes the gap, keeping the order of the rest.
  constexpr Card takeAt(int i) {
    Card taken = mCards[i];
    std::copy(mCards.begin() + i + 1, mCards.begin() + mCount, mCards.begin() + i);
    --mCount;
    return taken;
  }
  static constexpr CardList handOrder(CardSet set) {
    CardList list;
    for (Card c : set.inHandOrder()) list.push(c);
    return list;
  }

 private:
  std::array<Card, CAPACITY> mCards{};
  std::uint8_t mCount = 0;
};

}  // namespace rules
