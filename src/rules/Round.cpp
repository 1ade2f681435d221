#include "rules/Round.h"

namespace rules {

void Round::begin(int seats, const std::array<CardSet, 4>& hands) {
    *this = Round();
    mSeats = seats < 1 ? 1 : (seats > 4 ? 4 : seats);
    for (int s = 0; s < mSeats; ++s) mHands[s] = hands[s];
    int lead = findLeadPlayer({mHands.data(), static_cast<std::size_t>(mSeats)});
    mTurn = lead < 0 ? 0 : lead;
    if (mHands[mTurn].empty()) mTurn = -1;
    updateLegal();
}

int Round::findLeadPlayer(std::span<const CardSet> hands) {
    for (std::size_t s = 0; s < hands.size(); ++s) {
        if (hands[s].contains(TWO_OF_CLUBS)) return static_cast<int>(s);
    }
    return -1;
}

}  // namespace rules
