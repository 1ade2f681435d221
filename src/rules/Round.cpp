#include "rules/Round.h"

namespace rules {

void Round::begin(int seats, const std::array<CardSet, 4>& hands) {
    *this = Round();
    mSeats = seats < 1 ? 1 : (seats > 4 ? 4 : seats);
    for (int s = 0; s < mSeats; ++s) mHands[s] = hands[s];
    int lead = findLeadPlayer({mHands.data(), static_cast<std::size_t>(mSeats)});
    mTurn = lead < 0 ? 0 : lead;
    if (mHands[mTurn].empty()) mTurn = -1;
}

Round::PlayResult Round::play(Card card) {
    PlayResult result;
    if (mTurn < 0 || !legalPlays().contains(card)) return result;
    result.accepted = true;
    mHands[mTurn].remove(card);
    if (card.isHeart()) mIsHeartBroken = true;
    mTrick.add(mTurn, card);
    if (mTrick.size() < mSeats) {
        mTurn = mTurn + 1 == mSeats ? 0 : mTurn + 1;
        return result;
    }
    result.trickTaken = true;
    result.winner = mTrick.winnerSeat();
    result.points = mTrick.points();
    mRoundPoints[result.winner] += result.points;
    mTaken[result.winner] |= mTrick.cards();
    mLastTrick = mTrick;
    mTrick.clear();
    mIsFirstTrick = false;
    bool anyHandEmpty = false;
    for (int s = 0; s < mSeats; ++s) anyHandEmpty = anyHandEmpty || mHands[s].empty();
    if (anyHandEmpty) {
        mTurn = -1;
    } else {
        mTurn = result.winner;
        ++mTrickNumber;
    }
    return result;
}

int Round::findLeadPlayer(std::span<const CardSet> hands) {
    for (std::size_t s = 0; s < hands.size(); ++s) {
        if (hands[s].contains(TWO_OF_CLUBS)) return static_cast<int>(s);
    }
    return -1;
}

}  // namespace rules
