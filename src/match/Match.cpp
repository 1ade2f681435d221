/*
 * Carries a game through its phases: deal, passes unless the round is a hold, then play and
 * takeTrick in turn until the round is done, and closeRound, which leads to the next deal or the
 * end. Each command checks everything before it changes anything, and reports to the listeners
 * after the change. The rules core moves on as soon as a trick's last card lands, while the match
 * waits for takeTrick, so several queries correct for that gap.
 */
#include "match/Match.h"

#include <algorithm>
#include <cassert>

#include "rules/PassCycle.h"

namespace match {

using rules::Card;
using rules::CardList;
using rules::CardSet;

const char* phaseName(Phase phase) {
  switch (phase) {
    case Phase::Deal: return "deal";
    case Phase::Pass: return "pass";
    case Phase::Play: return "play";
    case Phase::TrickDone: return "trick done";
    case Phase::RoundDone: return "round done";
    case Phase::GameOver: return "game over";
  }
  // Reached only by a value outside the enumeration, as the switch names every phase.
  return "?";
}

Match::Match(std::vector<Seat> seats) : mSeats(std::move(seats)) {
  // The seat count is forced to 3 or 4, which the fixed arrays of four rely on: missing seats are
  // filled with defaults and extra ones dropped.
  if (mSeats.size() < 3) mSeats.resize(3);
  if (mSeats.size() > 4) mSeats.resize(4);
}

void Match::addListener(MatchListener* listener) {
  // A listener added twice would hear each event twice, so duplicates are ignored, as is null.
  if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
    mListeners.push_back(listener);
}

void Match::removeListener(MatchListener* listener) {
  mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

int Match::seatOf(int playerId) const {
  // If ids repeat, the lowest seat with that id is returned.
  for (int s = 0; s < seatCount(); ++s)
    if (mSeats[s].id == playerId) return s;
  return -1;
}

int Match::passDirection() const {
  // PassCycle wraps the index it is given in place, so this const query hands it a copy.
  int index = mPassIndex;
  return rules::PassCycle::getPassDirection(index, seatCount());
}

CardSet Match::hand(int s) const {
  if (!validSeat(s)) return {};
  switch (mPhase) {
    case Phase::Deal: return {};
    // Until every seat has passed, a hand still includes the cards its seat has already chosen to
    // give.
    case Phase::Pass: return mDealt[s];
    default: return mRoundPlay.hand(s);
  }
}

int Match::turn() const { return mPhase == Phase::Play ? mRoundPlay.turn() : -1; }

CardSet Match::legalPlays(int s) const {
  return mPhase == Phase::Play && s == mRoundPlay.turn() ? mRoundPlay.legalPlays() : CardSet();
}

const rules::Trick& Match::trickOnTable() const {
  // Once a trick is complete the core's current trick is already the next one, so the cards to
  // show are in its last trick.
  bool completed = mPhase == Phase::TrickDone;
  return completed ? mRoundPlay.lastTrick() : mRoundPlay.trick();
}

bool Match::isFirstTrick() const {
  // The rules core still holds the previous round until play begins, so it cannot be asked yet.
  if (mPhase == Phase::Deal || mPhase == Phase::Pass) return true;
  // The rules core leaves the first trick as its last card lands; it ends here when it is taken.
  return mRoundPlay.isFirstTrick() || (mPhase == Phase::TrickDone && mRoundPlay.trickNumber() == 2);
}

int Match::roundPoints(int s) const {
  // After the game ends the last round is already in the totals, so it is no longer reported as
  // points under way.
  if (!validSeat(s) || mPhase == Phase::Deal || mPhase == Phase::Pass || mPhase == Phase::GameOver) return 0;
  // The core credits the winner when the last card lands. A seat with 3 points that wins a trick
  // worth 5 has 8 there, but is shown 3 until takeTrick.
  int points = mRoundPlay.roundPoint(s);
  // A completed trick counts once it is taken.
  if (mPhase == Phase::TrickDone && mRoundPlay.lastTrick().winnerSeat() == s) points -= mRoundPlay.lastTrick().points();
  return points;
}

int Match::total(int s) const {
  int sum = 0;
  if (validSeat(s))
    for (int p : mHistory[s]) sum += p;
  return sum;
}

std::vector<int> Match::totals() const {
  std::vector<int> out;
  for (int s = 0; s < seatCount(); ++s) out.push_back(total(s));
  return out;
}

rules::SeatList Match::winners() const {
  std::vector<int> t = totals();
  return rules::Scoring::winners(t);
}

Outcome Match::deal(const std::array<CardSet, 4>& hands) {
  if (mPhase != Phase::Deal) return {Refusal::WrongPhase};
  CardSet all;
  for (int s = 0; s < seatCount(); ++s) {
    // The running union catches a card dealt to two seats; the comparison with the deck below
    // catches a wrong card, such as the two of diamonds at three seats.
    if (hands[s].count() != handSize() || !(all & hands[s]).empty()) return {Refusal::BadDeal};
    all |= hands[s];
  }
  CardSet deck = CardSet::fullDeck();
  if (seatCount() == 3) deck.remove(rules::TWO_OF_DIAMONDS);
  if (all != deck) return {Refusal::BadDeal};
  ++mRound;
  rules::PassCycle::getPassDirection(mPassIndex, seatCount());  // wraps the cycle index in place
  // Clearing first leaves the fourth hand empty at three seats, whatever the caller put in it.
  mDealt = {};
  for (int s = 0; s < seatCount(); ++s) mDealt[s] = hands[s];
  mPasses = {};
  mPassed = {};
  mHeartBrokenBeforeTrick = false;
  if (passDirection() != 0) {
    mPhase = Phase::Pass;
  } else {
    // In a hold round nobody passes, so every seat counts as having passed and play starts from
    // the dealt hands. Listeners then hear onDealt but no onPassesExchanged.
    mPassed.fill(true);
    mRoundPlay.begin(seatCount(), mDealt);
    mPhase = Phase::Play;
  }
  checkInvariants();
  tell([&](MatchListener& l) { l.onDealt(mRound); });
  return {};
}

Outcome Match::pass(int seat, const CardList& cards) {
  if (mPhase != Phase::Pass) return {Refusal::WrongPhase};
  if (!validSeat(seat)) return {Refusal::NoSuchSeat};
  if (mPassed[seat]) return {Refusal::AlreadyPassed};
  CardSet given = cards.toSet();
  // Both counts are needed: a list naming one card twice has size 3 but only 2 distinct cards.
  if (cards.size() != 3 || given.count() != 3) return {Refusal::BadPass};
  if ((given - mDealt[seat]).count() != 0) return {Refusal::NotHeld};
  mPasses[seat] = cards;
  mPassed[seat] = true;
  // For the last seat too, this runs before the exchange, so listeners still see the Pass phase
  // and the old hands.
  tell([&](MatchListener& l) { l.onPassMade(seat); });
  // Only the seats in use are examined; at three seats the fourth flag stays false and would hold
  // up the exchange forever.
  if (std::any_of(mPassed.begin(), mPassed.begin() + seatCount(), [](bool p) { return !p; })) return {};

  int direction = passDirection();
  // The exchange works on a copy, so mDealt keeps the hands as they were before the pass.
  std::array<CardSet, 4> hands = mDealt, gifts{};
  std::vector<Pass> passes;
  for (int s = 0; s < seatCount(); ++s) {
    // All gifts are gathered before any card moves, so a seat can give only cards it was dealt,
    // never ones it has just received.
    gifts[s] = mPasses[s].toSet();
    passes.push_back({s, rules::PassCycle::getPassPlayer(s, direction, seatCount()), mPasses[s]});
  }
  rules::PassCycle::exchange(hands, gifts, direction, seatCount());
  mRoundPlay.begin(seatCount(), hands);
  mPhase = Phase::Play;
  checkInvariants();
  tell([&](MatchListener& l) { l.onPassesExchanged(mRound, direction, passes); });
  return {};
}

Outcome Match::whyRefused(int seat, Card card) const {
  // The order of the checks decides the reason given: a seat out of turn hears OutOfTurn even for
  // a card it does not hold.
  if (mPhase != Phase::Play) return {Refusal::WrongPhase};
  if (!validSeat(seat)) return {Refusal::NoSuchSeat};
  if (seat != mRoundPlay.turn()) return {Refusal::OutOfTurn};
  const CardSet hand = mRoundPlay.hand(seat);
  if (!card.isValid() || !hand.contains(card)) return {Refusal::NotHeld};
  if (mRoundPlay.legalPlays().contains(card)) return {};
  rules::PlayFault fault =
      rules::playFault(hand, mRoundPlay.trickSuit(), mRoundPlay.isHeartBroken(), mRoundPlay.isFirstTrick(), card);
  // The rules core decides; a fault that disagreed with it would name the wrong rule.
  assert(fault != rules::PlayFault::None);
  return {Refusal::Illegal, fault};
}

Outcome Match::play(int seat, Card card) {
  if (Outcome refused = whyRefused(seat, card); !refused) return refused;
  // Read before the card is played, because the core's number moves on with the last card: the
  // card that completes trick 1 is still reported as part of trick 1.
  const int trick = mRoundPlay.trickNumber();
  const bool wasBroken = mRoundPlay.isHeartBroken();
  rules::Round::PlayResult result = mRoundPlay.play(card);
  assert(result.accepted);
  if (result.trickTaken) mPhase = Phase::TrickDone;
  checkInvariants();
  // True only for the play that breaks hearts, not for later ones.
  const bool broken = !wasBroken && mRoundPlay.isHeartBroken();
  tell([&](MatchListener& l) { l.onCardPlayed(seat, card, trick, broken); });
  // When a card completes the trick, listeners hear of the card first, but the phase is already
  // TrickDone in both events.
  if (result.trickTaken) tell([&](MatchListener& l) { l.onTrickComplete(result.winner, result.points); });
  return {};
}

Outcome Match::takeTrick() {
  if (mPhase != Phase::TrickDone) return {Refusal::WrongPhase};
  const rules::Trick& trick = mRoundPlay.lastTrick();
  // Must be read before the phase changes. After trick 5 the core says 6, and only in TrickDone is
  // that corrected to 5; the round's final trick needs no correction.
  const int number = trickOnTableNumber();
  if (mRoundPlay.isOver()) {
    mPhase = Phase::RoundDone;
  } else {
    mPhase = Phase::Play;
    // No card of the next trick is down yet, so this is the state that trick starts with.
    mHeartBrokenBeforeTrick = mRoundPlay.isHeartBroken();
  }
  tell([&](MatchListener& l) { l.onTrickTaken(number, trick.winnerSeat(), trick.points()); });
  return {};
}

Outcome Match::closeRound() {
  if (mPhase != Phase::RoundDone) return {Refusal::WrongPhase};
  rules::Scoring::RoundClose close = rules::Scoring::closeRound(mRoundPlay.roundPoints());
  for (int s = 0; s < seatCount(); ++s) mHistory[s].push_back(close.points[s]);
  mMoonSeat = close.moonSeat;
  // Moved on before listeners are told, so passIndex() already refers to the next round in
  // onRoundClosed; deal() wraps it into the cycle.
  ++mPassIndex;
  std::vector<int> t = totals();
  bool over = rules::Scoring::isGameOver(t, mMatchPoint);
  mPhase = over ? Phase::GameOver : Phase::Deal;
  tell([&](MatchListener& l) { l.onRoundClosed(mRound, close, t); });
  if (over) {
    rules::SeatList w = winners();
    tell([&](MatchListener& l) { l.onGameOver(w); });
  }
  return {};
}

Match Match::resumed(std::vector<Seat> seats, const Resumed& state) {
  Match m(std::move(seats));
  m.mRound = state.round;
  m.mPassIndex = state.passIndex;
  // Only the sum survives a resume: a seat with 37 points from four rounds gets a history of one
  // entry, 37.
  for (int s = 0; s < m.seatCount(); ++s) m.mHistory[s] = {state.totals[s]};
  // The phase is still Deal from construction, so the next command expected is deal().
  if (state.betweenRounds) return m;
  // Passes already made are not part of the state, so every seat must pass again.
  if (!state.passDone) {
    m.mDealt = state.hands;
    m.mPhase = Phase::Pass;
    return m;
  }
  m.mPassed.fill(true);
  // Counts the finished tricks from seat 0's hand: 9 cards left of 13 means 4 played, so play
  // resumes at trick 5. This holds only if the state was taken between tricks, with no card on the
  // table.
  int played = m.handSize() - state.hands[0].count();
  m.mRoundPlay.resume(m.seatCount(), state.hands, state.leader, state.heartBroken, state.firstTrick, played + 1,
                      state.roundPoints);
  m.mHeartBrokenBeforeTrick = state.heartBroken;
  m.mPhase = Phase::Play;
  m.checkInvariants();
  return m;
}

void Match::checkInvariants() const {
#ifndef NDEBUG
  // In these phases hand() does not describe a round under way, so there is nothing to compare.
  if (mPhase == Phase::Deal || mPhase == Phase::GameOver) return;
  CardSet seen;
  int onTable = mPhase == Phase::Play ? mRoundPlay.trick().size() : 0;
  for (int s = 0; s < seatCount(); ++s) {
    CardSet h = hand(s);
    assert((seen & h).empty() && "a card has one owner");
    seen |= h;
    if (mPhase == Phase::Play) {
      // Seats that have played to the trick under way hold one card fewer than the others.
      bool playedThisTrick = false;
      for (int i = 0; i < onTable; ++i) playedThisTrick |= mRoundPlay.trick().seatAt(i) == s;
      // At four seats in trick 5, a seat that has already played holds 13 - 4 - 1 = 8 cards, and
      // one still to play holds 9.
      int expected = handSize() - (mRoundPlay.trickNumber() - 1) - (playedThisTrick ? 1 : 0);
      assert(h.count() == expected && "a hand's size fits the trick count");
      (void)expected;
    }
  }
  assert((seen & mRoundPlay.trick().cards()).empty() && "a card on the table is in no hand");
#endif
}

}  // namespace match
