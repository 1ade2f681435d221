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
    CardList source = ordered();
    CardList result;
    while (!source.empty()) result.push(source.takeAt(random.uniformInt(source.size())));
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
