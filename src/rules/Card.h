#pragma once

#include <compare>
#include <cstdint>

namespace rules {

// Numbering shared with GameConsts.CardSymbols so values can cross the boundary unchanged.
enum class Suit : std::uint8_t { Club = 0, Diamond = 1, Spade = 2, Heart = 3, None = 4 };

inline constexpr int SUIT_COUNT = 4;
inline constexpr int FACE_TWO = 2;
inline constexpr int FACE_JACK = 11;
inline constexpr int FACE_QUEEN = 12;
inline constexpr int FACE_KING = 13;
inline constexpr int FACE_ACE = 14;

// One card packed in a byte: suit in the high nibble, face - 2 in the low nibble. The packed value
// is also the card's bit in CardSet, so a suit occupies one 16-bit lane there.
class Card {
 public:
  constexpr Card() = default;
  // face is a FaceCards value, 2..14 (ace 14).
  static constexpr Card of(Suit suit, int face) {
    return Card(static_cast<std::uint8_t>((static_cast<int>(suit) << 4) | (face - FACE_TWO)));
  }
  static constexpr Card fromBit(int bit) { return Card(static_cast<std::uint8_t>(bit)); }
  // Dense numbering 0..51 (suit * 13 + face - 2) for tables indexed by card.
  static constexpr Card fromIndex(int index) { return of(static_cast<Suit>(index / 13), index % 13 + FACE_TWO); }

  constexpr Suit suit() const { return static_cast<Suit>(mPacked >> 4); }
  // FaceCards value: 2..10, jack 11, queen 12, king 13, ace 14.
  constexpr int face() const { return (mPacked & 0x0F) + FACE_TWO; }
  // The ordering rank the game uses everywhere: 2..13 and 15 for the ace.
  constexpr int rank() const { return face() == FACE_ACE ? 15 : face(); }
  constexpr int index() const { return static_cast<int>(suit()) * 13 + (mPacked & 0x0F); }
  constexpr int bit() const { return mPacked; }
  constexpr bool isValid() const { return (mPacked >> 4) < SUIT_COUNT && (mPacked & 0x0F) <= 12; }
  constexpr bool isHeart() const { return suit() == Suit::Heart; }

  constexpr auto operator<=>(const Card&) const = default;

 private:
  constexpr explicit Card(std::uint8_t packed) : mPacked(packed) {}
  std::uint8_t mPacked = 0;
};

inline constexpr Card TWO_OF_CLUBS = Card::of(Suit::Club, FACE_TWO);
inline constexpr Card TWO_OF_DIAMONDS = Card::of(Suit::Diamond, FACE_TWO);
inline constexpr Card QUEEN_OF_SPADES = Card::of(Suit::Spade, FACE_QUEEN);

// Penalty value of a single card: each heart 1, the queen of spades 13.
constexpr int cardPoints(Card card) {
  if (card.isHeart()) return 1;
  return card == QUEEN_OF_SPADES ? 13 : 0;
}

}  // namespace rules
