#pragma once
// The one authoritative state of a game at the table: seats and their player ids, hands, passes,
// the round under way (on rules::Round), scores and phase. Every change is a command that is
// checked (phase, turn, ownership, legality) and then carried out, or refused with a reason and
// nothing changed. Listeners hear what happened; the table only shows it.
#include <array>
#include <string>
#include <vector>

#include "match/MatchListener.h"
#include "match/Refusal.h"
#include "rules/CardList.h"
#include "rules/CardSet.h"
#include "rules/Round.h"
#include "rules/Scoring.h"

namespace match {

enum class Phase : std::uint8_t {
  Deal,       // waiting for the round's hands
  Pass,       // hands dealt, passes being made
  Play,       // a seat is to play
  TrickDone,  // the trick's last card is down, the trick is not yet taken
  RoundDone,  // every trick is taken, the round is not yet closed
  GameOver,
};
const char* phaseName(Phase phase);

struct Seat {
  int id = 0;  // player id: the seat index offline, the participant's actor number online
  std::string name;
  int picture = 0;
  int stake = 100;
};

class Match {
 public:
  static constexpr int MAX_SEATS = rules::MAX_SEATS;

  // A new game at `seats` (3 or 4) seats, before its first deal.
  explicit Match(std::vector<Seat> seats = std::vector<Seat>(4));

  void addListener(MatchListener* listener);
  // The total that ends the game (rules::MATCH_POINT unless a tool plays shorter games); set before
  // the first round closes.
  void setMatchPoint(int points) { mMatchPoint = points; }
  int matchPoint() const { return mMatchPoint; }
  void removeListener(MatchListener* listener);

  // --- commands
  // The hands of the next round as dealt: 13 cards each at four seats, 17 at three (the deck
  // without the two of diamonds).
  Outcome deal(const std::array<rules::CardSet, 4>& hands);
  Outcome pass(int seat, const rules::CardList& cards);
  Outcome play(int seat, rules::Card card);
  // The completed trick goes to its winner.
  Outcome takeTrick();
  // Counts the round (the moon rule) into the totals; the game ends at the match point.
  Outcome closeRound();

  // --- queries
  Phase phase() const { return mPhase; }
  int seatCount() const { return static_cast<int>(mSeats.size()); }
  const Seat& seat(int s) const { return mSeats[s]; }
  Seat& seat(int s) { return mSeats[s]; }
  // The seat index of a player id, or -1.
  int seatOf(int playerId) const;
  // Rounds dealt in this game.
  int round() const { return mRound; }
  // The pass-cycle index of the round to come or under way (moves on when a round closes).
  int passIndex() const { return mPassIndex; }
  // This round's pass direction (0 hold, 1 next seat, 2 across, 3 previous).
  int passDirection() const;
  bool hasPassed(int s) const { return mPassed[s]; }
  const rules::CardList& passOf(int s) const { return mPasses[s]; }
  rules::CardSet hand(int s) const;
  // The seat to play, -1 when nobody is.
  int turn() const;
  // What the seat to play may play; empty for any other seat and outside play.
  rules::CardSet legalPlays(int s) const;
  // What play(seat, card) would answer now, without playing: accepted, or the refusal, with the
  // rule that forbids the card when it is Illegal.
  Outcome whyRefused(int seat, rules::Card card) const;
  // The cards on the table: the trick under way, or the completed trick not yet taken.
  const rules::Trick& trickOnTable() const;
  // 1-based number of the trick under way (of the last one once every trick is played).
  int trickNumber() const { return mRoundPlay.trickNumber(); }
  // 1-based number of the trick whose cards are on the table: the completed one until it is taken
  // (the rules core has already moved on to the next), else the one under way.
  int trickOnTableNumber() const {
    return mPhase == Phase::TrickDone && !mRoundPlay.isOver() ? mRoundPlay.trickNumber() - 1 : mRoundPlay.trickNumber();
  }
  bool isHeartBroken() const { return mRoundPlay.isHeartBroken(); }
  bool isFirstTrick() const;
  // Whether hearts were broken before the trick on the table began.
  bool heartBrokenAtTrickStart() const { return mHeartBrokenBeforeTrick; }
  // Penalty points of the tricks the seat has taken this round.
  int roundPoints(int s) const;
  // The points each finished round gave the seat, and their sum.
  const std::vector<int>& roundHistory(int s) const { return mHistory[s]; }
  int total(int s) const;
  std::vector<int> totals() const;
  // The seat that shot the moon in the last closed round, or -1.
  int moonSeat() const { return mMoonSeat; }
  bool isGameOver() const { return mPhase == Phase::GameOver; }
  rules::SeatList winners() const;
  // The round under way, as the rules core plays it.
  const rules::Round& roundPlay() const { return mRoundPlay; }

  // --- picking a game up again (see SavedGame)
  struct Resumed {
    int round = 0;
    int passIndex = 0;
    bool betweenRounds = true;  // deal the next round afresh
    bool passDone = true;       // the round's passes were made
    std::array<rules::CardSet, 4> hands{};
    bool heartBroken = false, firstTrick = true;
    int leader = -1;
    std::array<int, 4> roundPoints{}, totals{};
  };
  static Match resumed(std::vector<Seat> seats, const Resumed& state);

  // Debug builds check that every card has one owner and the hands fit the trick count.
  void checkInvariants() const;

 private:
  template <class F>
  void tell(F&& f) {
    for (MatchListener* l : std::vector<MatchListener*>(mListeners)) f(*l);
  }
  bool validSeat(int s) const { return s >= 0 && s < seatCount(); }
  int handSize() const { return seatCount() == 3 ? 17 : 13; }

  std::vector<Seat> mSeats;
  std::vector<MatchListener*> mListeners;
  Phase mPhase = Phase::Deal;
  int mRound = 0;
  int mPassIndex = 0;
  std::array<rules::CardSet, 4> mDealt{};  // hands before the pass
  std::array<rules::CardList, 4> mPasses{};
  std::array<bool, 4> mPassed{};
  rules::Round mRoundPlay;
  bool mHeartBrokenBeforeTrick = false;
  std::array<std::vector<int>, 4> mHistory;
  int mMoonSeat = -1;
  int mMatchPoint = rules::MATCH_POINT;
};

}  // namespace match
