#include "rules/Round.h"

namespace rules {

void Round::begin(int seats, const std::array<CardSet, 4>& hands) {
    // Field by field rather than from a fresh Round: a playout begins a round per hand, and the
    // copy of a whole temporary costs as much as a trick.
    mSeats = seats < 1 ? 1 : (seats > 4 ? 4 : seats);
    for (int s = 0; s < 4; ++s) mHands[s] = s < mSeats ? hands[s] : CardSet();
    mTaken = {};
    mRoundPoints = {};
    mTrick.clear();
    mLastTrick.clear();
    mTrickNumber = 1;
    mIsHeartBroken = false;
    mIsFirstTrick = true;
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
