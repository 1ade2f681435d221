/*
 * Keeps seat indices in the order they were pushed, with a count that bounds both search and
 * iteration.
 */
#pragma once

#include <array>
#include <cstdint>

namespace rules {

// Up to four seat indices in fixed storage.
class SeatList {
 public:
  static constexpr int CAPACITY = 4;

  // Does not check for room, so a list takes at most CAPACITY pushes. Unfilled slots hold 0, which
  // reads like seat 0, so only the count tells them apart.
  constexpr void push(int seat) { mSeats[mCount++] = static_cast<std::int8_t>(seat); }
  constexpr int size() const { return mCount; }
  constexpr bool empty() const { return mCount == 0; }
  constexpr int operator[](int i) const { return mSeats[i]; }
  constexpr bool contains(int seat) const {
    for (int i = 0; i < mCount; ++i) {
      if (mSeats[i] == seat) return true;
    }
    return false;
  }
  constexpr const std::int8_t* begin() const { return mSeats.data(); }
  constexpr const std::int8_t* end() const { return mSeats.data() + mCount; }

 private:
  std::array<std::int8_t, CAPACITY> mSeats{};
  std::uint8_t mCount = 0;
};

}  // namespace rules
