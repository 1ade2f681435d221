#include "rules/CardDeck.h"

namespace rules {

CardList CardDeck::ordered() {
  static constexpr Suit BUILD_ORDER[4] = {Suit::Club, Suit::Spade, Suit::Heart, Suit::Diamond};
  CardList deck;
  for (Suit suit : BUILD_ORDER) {
    for (int face = FACE_TWO; face <= FACE_ACE; ++face) deck.push(Card::of(suit, face));
  }
  return deck;
}

CardList CardDeck::shuffled(RandomSource& random) {
  // The cards still to draw are kept as a mask over positions of the ordered deck: the r-th set
  // bit is the r-th remaining card in the original order, so removing it needs no shifting.
  static const CardList ORDER = ordered();
  std::uint64_t remaining = (std::uint64_t{1} << 52) - 1;
  CardList result;
  for (int left = 52; left > 0; --left) {
    int position = CardSet(remaining).nth(random.uniformInt(left)).bit();
    remaining &= ~(std::uint64_t{1} << position);
    result.push(ORDER[position]);
  }
  return result;
}

void CardDeck::removeTwoOfDiamonds(CardList& deck) {
  for (int i = 0; i < deck.size(); ++i) {
    if (deck[i] == TWO_OF_DIAMONDS) {
      deck.takeAt(i);
      return;
    }
  }
}

std::array<CardSet, 4> CardDeck::deal(const CardList& deck, int seats, int firstSeat) {
  std::array<CardSet, 4> hands{};
  if (seats < 1 || seats > 4) return hands;
  int seat = ((firstSeat % seats) + seats) % seats;
  for (Card c : deck) {
    hands[seat].add(c);
    seat = seat + 1 == seats ? 0 : seat + 1;
  }
  return hands;
}

}  // namespace rules
