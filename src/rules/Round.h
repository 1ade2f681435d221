#pragma once

#include <array>
#include <span>

#include "rules/Card.h"
#include "rules/CardSet.h"
#include "rules/LegalPlays.h"
#include "rules/Trick.h"

namespace rules {

// One round from the first lead to the last trick, on the rules core alone: hands, the trick under
// way, hearts broken, whose turn it is and the points each seat has taken.
class Round {
 public:
  struct PlayResult {
    bool accepted = false;    // false: not the seat's card or not a legal play; nothing changed
    bool trickTaken = false;  // this card completed the trick
    int winner = -1;          // seat that took the trick
    int points = 0;           // penalty points in the trick
  };

  // Hands as they stand after the pass, all of one size (13, or 17 with three seats). The holder of the two of clubs
  // leads (seat 0 if nobody). Inline, like play: a playout begins a round per hand, and seeing these stores lets the
  // compiler drop the zeroing of a freshly declared Round.
  void begin(int seats, const std::array<CardSet, 4>& hands);
  // A round picked up between two tricks, as a saved game holds it: `leader` leads the next
  // trick (the holder of the two of clubs when the first trick is still to come), and each seat
  // has already taken `roundPoints`. The cards of earlier tricks are not known, so taken() is empty.
  void resume(int seats, const std::array<CardSet, 4>& hands, int leader, bool isHeartBroken, bool isFirstTrick,
              int trickNumber, const std::array<int, 4>& roundPoints);

  int seats() const { return mSeats; }
  // Seat to play, -1 once every card is played.
  int turn() const { return mTurn; }
  CardSet hand(int seat) const { return mHands[seat]; }
  const Trick& trick() const { return mTrick; }
  const Trick& lastTrick() const { return mLastTrick; }
  Suit trickSuit() const { return mTrick.ledSuit(); }
  bool isHeartBroken() const { return mIsHeartBroken; }
  bool isFirstTrick() const { return mIsFirstTrick; }
  // 1-based number of the trick under way (or of the last one once the round is over).
  int trickNumber() const { return mTrickNumber; }
  bool isOver() const { return mTurn < 0; }
  int roundPoint(int seat) const { return mRoundPoints[seat]; }
  std::span<const int> roundPoints() const { return {mRoundPoints.data(), static_cast<std::size_t>(mSeats)}; }
  CardSet taken(int seat) const { return mTaken[seat]; }

  // The cards the seat to play may play; empty once the round is over.
  CardSet legalPlays() const { return mLegal; }
  // Plays the card for the seat whose turn it is. Inline: it is the inner loop of every playout.
  PlayResult play(Card card);

  // The first seat in seat order whose hand holds the two of clubs, or -1.
  static int findLeadPlayer(std::span<const CardSet> hands) {
    for (std::size_t s = 0; s < hands.size(); ++s) {
      if (hands[s].contains(TWO_OF_CLUBS)) return static_cast<int>(s);
    }
    return -1;
  }

 private:
  std::array<CardSet, 4> mHands{};
  std::array<CardSet, 4> mTaken{};
  std::array<int, 4> mRoundPoints{};
  Trick mTrick;
  Trick mLastTrick;
  int mSeats = 0;
  int mTurn = -1;
  int mTrickNumber = 1;
  bool mIsHeartBroken = false;
  bool mIsFirstTrick = true;
  CardSet mLegal;  // kept for the seat to play, so a play is checked and chosen from one computation

  void updateLegal() {
    mLegal = mTurn < 0 ? CardSet() : LegalPlays::legal(mHands[mTurn], trickSuit(), mIsHeartBroken, mIsFirstTrick);
  }
};

inline void Round::begin(int seats, const std::array<CardSet, 4>& hands) {
  // Field by field rather than from a fresh Round, whose copy costs as much as a trick.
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

inline void Round::resume(int seats, const std::array<CardSet, 4>& hands, int leader, bool isHeartBroken,
                          bool isFirstTrick, int trickNumber, const std::array<int, 4>& roundPoints) {
  begin(seats, hands);
  mIsHeartBroken = isHeartBroken;
  mIsFirstTrick = isFirstTrick;
  mTrickNumber = trickNumber < 1 ? 1 : trickNumber;
  for (int s = 0; s < mSeats; ++s) mRoundPoints[s] = roundPoints[s];
  if (!isFirstTrick && leader >= 0 && leader < mSeats) mTurn = leader;
  if (mTurn >= 0 && mHands[mTurn].empty()) mTurn = -1;
  updateLegal();
}

inline Round::PlayResult Round::play(Card card) {
  PlayResult result;
  if (!mLegal.contains(card)) return result;
  result.accepted = true;
  // Locals, not members: the trick stores bytes, which the compiler must assume may alias any
  // member, and every reload would sit on the chain from one play to the next.
  const int turn = mTurn;
  const int seats = mSeats;
  mHands[turn].remove(card);
  mIsHeartBroken |= card.isHeart();
  mTrick.add(turn, card);
  if (mTrick.size() < seats) {
    // Wrapped without a branch: the seat that closes the circle depends on who led.
    int next = turn + 1;
    next &= -static_cast<int>(next != seats);
    mTurn = next;
    // The trick has its led card, so the next seat follows.
    mLegal = LegalPlays::follows(mHands[next], mTrick.ledSuit(), mIsFirstTrick);
    return result;
  }
  result.trickTaken = true;
  const int winner = mTrick.winnerSeat();
  result.winner = winner;
  result.points = mTrick.points();
  mRoundPoints[winner] += result.points;
  mTaken[winner] |= mTrick.cards();
  mLastTrick = mTrick;
  mTrick.clear();
  mIsFirstTrick = false;
  bool anyHandEmpty = false;
  // Every slot, the seats beyond the table masked off: a fixed trip count needs no branches.
  for (int s = 0; s < 4; ++s) anyHandEmpty |= (s < seats) & mHands[s].empty();
  if (anyHandEmpty) {
    mTurn = -1;
    mLegal = CardSet();
  } else {
    mTurn = winner;
    ++mTrickNumber;
    // A new trick after the first: the winner leads.
    mLegal = LegalPlays::leads(mHands[winner], mIsHeartBroken, false);
  }
  return result;
}

}  // namespace rules
