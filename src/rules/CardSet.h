#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "rules/Card.h"

namespace rules {

namespace detail {
// Position of the k-th set bit of every byte value, for CardSet::nth.
struct SelectTable {
  std::uint8_t at[256][8]{};
  constexpr SelectTable() {
    for (int v = 0; v < 256; ++v) {
      int k = 0;
      for (int b = 0; b < 8; ++b) {
        if ((v >> b) & 1) at[v][k++] = static_cast<std::uint8_t>(b);
      }
    }
  }
};
inline constexpr SelectTable SELECT_IN_BYTE{};
}  // namespace detail

// A set of cards as a 64-bit mask, one 16-bit lane per suit (bits 0..12 used), so every rule is a
// handful of mask operations and nothing allocates.
class CardSet {
 public:
  static constexpr std::uint64_t LANE = 0x1FFF;

  constexpr CardSet() = default;
  constexpr explicit CardSet(std::uint64_t mask) : mMask(mask) {}
  constexpr CardSet(std::initializer_list<Card> cards) {
    for (Card c : cards) add(c);
  }
  static constexpr CardSet single(Card card) { return CardSet(std::uint64_t{1} << card.bit()); }
  static constexpr CardSet fullDeck() { return CardSet(LANE | LANE << 16 | LANE << 32 | LANE << 48); }
  static constexpr CardSet suitMask(Suit suit) {
    return suit == Suit::None ? CardSet() : CardSet(LANE << (16 * static_cast<int>(suit)));
  }

  constexpr std::uint64_t mask() const { return mMask; }
  constexpr void add(Card card) { mMask |= std::uint64_t{1} << card.bit(); }
  constexpr void remove(Card card) { mMask &= ~(std::uint64_t{1} << card.bit()); }
  constexpr bool contains(Card card) const { return (mMask >> card.bit()) & 1; }
  constexpr int count() const { return popcount(mMask); }
  constexpr bool empty() const { return mMask == 0; }

  constexpr CardSet ofSuit(Suit suit) const { return *this & suitMask(suit); }
  constexpr bool hasSuit(Suit suit) const { return !ofSuit(suit).empty(); }
  constexpr int countOf(Suit suit) const {
    if (suit == Suit::None) return 0;
    return laneCount(static_cast<std::uint32_t>((mMask >> (16 * static_cast<int>(suit))) & LANE));
  }

  // Lowest / highest of a suit in the game's order (2 lowest, ace highest).
  constexpr std::optional<Card> lowest(Suit suit) const {
    std::uint64_t m = ofSuit(suit).mMask;
    if (m == 0) return std::nullopt;
    return Card::fromBit(std::countr_zero(m));
  }
  constexpr std::optional<Card> highest(Suit suit) const {
    std::uint64_t m = ofSuit(suit).mMask;
    if (m == 0) return std::nullopt;
    return Card::fromBit(63 - std::countl_zero(m));
  }

  // Lowest rank over all suits; among equal ranks the card that comes first in hand order
  // (hearts, spades, diamonds, clubs), which is what a stable sort of the hand by rank yields.
  constexpr std::optional<Card> lowestRank() const {
    std::uint64_t lanes = (mMask | mMask >> 16 | mMask >> 32 | mMask >> 48) & LANE;
    if (lanes == 0) return std::nullopt;
    int face = std::countr_zero(lanes);
    for (int suit = 3; suit >= 0; --suit) {
      if ((mMask >> (16 * suit + face)) & 1) return Card::fromBit(16 * suit + face);
    }
    return std::nullopt;  // unreachable: lanes came from mMask
  }

  // The n-th card (0-based) in ascending bit order; n must be below count(). Broadword select
  // without data-dependent branches: random playouts call it once per card, and a loop over
  // the bits mispredicts on almost every call.
  constexpr Card nth(int n) const {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
    std::uint64_t x = mMask;
    std::uint64_t bytes = x - ((x >> 1) & 0x5555555555555555ULL);
    bytes = (bytes & 0x3333333333333333ULL) + ((bytes >> 2) & 0x3333333333333333ULL);
    bytes = (bytes + (bytes >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    std::uint64_t prefix = bytes * ONES;  // byte i: cards in bytes 0..i
    // High bit of byte i set where more than n cards lie in bytes 0..i (no byte borrows: a
    // prefix is at most 64 and the bias 128); the lowest such byte holds the card. A count of
    // trailing zeros finds it in fewer steps than summing the bytes below with a multiply.
    std::uint64_t above = ((prefix | HIGH) - (static_cast<std::uint64_t>(n) + 1) * ONES) & HIGH;
    int shift = std::countr_zero(above) & 56;  // 8 * the byte's index
    int before = static_cast<int>(((prefix << 8) >> shift) & 0xFF);
    int bit = detail::SELECT_IN_BYTE.at[(x >> shift) & 0xFF][n - before];
    return Card::fromBit(shift + bit);
  }

  friend constexpr CardSet operator|(CardSet a, CardSet b) { return CardSet(a.mMask | b.mMask); }
  friend constexpr CardSet operator&(CardSet a, CardSet b) { return CardSet(a.mMask & b.mMask); }
  friend constexpr CardSet operator-(CardSet a, CardSet b) { return CardSet(a.mMask & ~b.mMask); }
  friend constexpr CardSet operator|(CardSet a, Card c) { return a | single(c); }
  friend constexpr CardSet operator-(CardSet a, Card c) { return a - single(c); }
  constexpr CardSet& operator|=(CardSet o) {
    mMask |= o.mMask;
    return *this;
  }
  constexpr CardSet& operator-=(CardSet o) {
    mMask &= ~o.mMask;
    return *this;
  }
  constexpr bool operator==(const CardSet&) const = default;

  // Ascending bit order: clubs, diamonds, spades, hearts, each from the two up.
  class Iterator {
   public:
    constexpr explicit Iterator(std::uint64_t m) : mRest(m) {}
    constexpr Card operator*() const { return Card::fromBit(std::countr_zero(mRest)); }
    constexpr Iterator& operator++() {
      mRest &= mRest - 1;
      return *this;
    }
    constexpr bool operator==(const Iterator&) const = default;

   private:
    std::uint64_t mRest;
  };
  constexpr Iterator begin() const { return Iterator(mMask); }
  constexpr Iterator end() const { return Iterator(0); }

  // Hand order used by the table and by the computer's pass: hearts, spades, diamonds, clubs,
  // each suit from its lowest rank up. Reversing the lanes turns it into ascending bit order.
  class HandOrder {
   public:
    class Iterator {
     public:
      constexpr explicit Iterator(std::uint64_t m) : mRest(m) {}
      constexpr Card operator*() const {
        int b = std::countr_zero(mRest);
        return Card::fromBit(16 * (3 - b / 16) + b % 16);
      }
      constexpr Iterator& operator++() {
        mRest &= mRest - 1;
        return *this;
      }
      constexpr bool operator==(const Iterator&) const = default;

     private:
      std::uint64_t mRest;
    };
    constexpr explicit HandOrder(std::uint64_t m)
        : mReversed((m >> 48) | ((m >> 16) & 0xFFFF0000ULL) | ((m << 16) & 0xFFFF00000000ULL) | (m << 48)) {}
    constexpr Iterator begin() const { return Iterator(mReversed); }
    constexpr Iterator end() const { return Iterator(0); }

   private:
    std::uint64_t mReversed;
  };
  constexpr HandOrder inHandOrder() const { return HandOrder(mMask); }

 private:
  // Without the x86 POPCNT instruction std::popcount becomes a library call; the bit-slicing
  // form stays inline and is several times faster in the play loop.
  static constexpr int popcount(std::uint64_t x) {
#if defined(__x86_64__) && !defined(__POPCNT__)
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#else
    return std::popcount(x);
#endif
  }

  // One lane in 32-bit arithmetic, whose masks fit in the instructions (the 64-bit ones each
  // need a register): a trick's points are counted this way at the end of every trick.
  static constexpr int laneCount(std::uint32_t x) {
#if defined(__x86_64__) && !defined(__POPCNT__)
    x = x - ((x >> 1) & 0x5555U);
    x = (x & 0x3333U) + ((x >> 2) & 0x3333U);
    x = (x + (x >> 4)) & 0x0F0FU;
    return static_cast<int>((x + (x >> 8)) & 0x1FU);
#else
    return std::popcount(x);
#endif
  }

  std::uint64_t mMask = 0;
};

}  // namespace rules
