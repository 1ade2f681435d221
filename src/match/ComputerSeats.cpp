/*
 * Answers for the computer at each seat by combining the match's current hands with knowledge
 * gathered from its events. A deal starts that knowledge, the exchange of passes rebuilds it, and
 * each card played advances it. Choosing a card consults it only for a hard seat and otherwise
 * falls back to the lowest legal card.
 */
#include "match/ComputerSeats.h"

#include "rules/ComputerPlayer.h"

namespace match {

ComputerSeats::ComputerSeats(Match& match) : mMatch(match) { mMatch.addListener(this); }

ComputerSeats::~ComputerSeats() { mMatch.removeListener(this); }

void ComputerSeats::setLevel(int seat, rules::Difficulty level, std::uint64_t seed) {
  if (seat < 0 || seat >= Match::MAX_SEATS) return;
  if (level == rules::Difficulty::Hard) {
    // Setting Hard again replaces the player and restarts its stream from the seed.
    mHard[seat].emplace(seed);
  } else {
    mHard[seat].reset();
  }
}

rules::Difficulty ComputerSeats::level(int seat) const {
  return seat >= 0 && seat < Match::MAX_SEATS && mHard[seat] ? rules::Difficulty::Hard : rules::Difficulty::Default;
}

rules::CardList ComputerSeats::choosePass(int seat) const {
  const rules::CardSet hand = mMatch.hand(seat);
  return level(seat) == rules::Difficulty::Hard ? rules::HardPlayer::choosePass(hand)
                                                : rules::ComputerPlayer::choosePass(hand);
}

rules::Card ComputerSeats::chooseCard(int seat) {
  const rules::CardSet legal = mMatch.legalPlays(seat);
  // The match gives no legal cards unless it is this seat's turn, so a call at another time
  // returns a default card.
  if (legal.empty()) return rules::Card();
  if (level(seat) == rules::Difficulty::Hard && mFollowing) {
    const rules::SeatKnowledge& known = mKnown[seat];
    // Knowledge that has drifted from the match (which the match's own checks should make
    // impossible) is not trusted with a card.
    if (known.hand == mMatch.hand(seat) && known.turn() == seat) {
      const rules::Card pick = mHard[seat]->chooseCard(known);
      if (legal.contains(pick)) return pick;
    }
  }
  return rules::ComputerPlayer::chooseLowest(legal);
}

void ComputerSeats::onDealt(int /*round*/) {
  // Set only here, so a match resumed during its passes stays on default play until the next deal.
  mFollowing = true;
  for (int s = 0; s < mMatch.seatCount(); ++s)
    mKnown[s] = rules::SeatKnowledge::begin(s, mMatch.seatCount(), mMatch.hand(s));
}

void ComputerSeats::onPassesExchanged(int /*round*/, int /*direction*/, std::span<const Pass> passes) {
  for (int s = 0; s < mMatch.seatCount(); ++s) {
    // Each seat is told only of the cards it gave and received, with the seats at the other end;
    // other seats' passes stay hidden from it.
    rules::CardSet passed, received;
    int to = -1, from = -1;
    for (const Pass& p : passes) {
      if (p.from == s) passed = p.cards.toSet(), to = p.to;
      if (p.to == s) received = p.cards.toSet(), from = p.from;
    }
    mKnown[s] = rules::SeatKnowledge::begin(s, mMatch.seatCount(), mMatch.hand(s), passed, to, received, from);
  }
}

void ComputerSeats::onCardPlayed(int seat, rules::Card card, int /*trick*/, bool /*heartsBroken*/) {
  // Knowledge is kept for default seats too, so a seat switched to Hard during a followed round
  // can use it at once.
  for (int s = 0; s < mMatch.seatCount(); ++s) mKnown[s].observe(seat, card);
}

}  // namespace match
