#pragma once
// The computer's passes and cards for the seats of one match, each seat at its level. Hard seats
// follow the match as it reports itself, so each knows what its seat has seen and nothing more;
// default seats play as the computer always has.
#include <array>
#include <cstdint>
#include <optional>

#include "match/Match.h"
#include "match/MatchListener.h"
#include "rules/CardList.h"
#include "rules/HardPlayer.h"
#include "rules/SeatKnowledge.h"

namespace match {

class ComputerSeats final : public MatchListener {
 public:
  // Listens to `match` from now on; the match must outlive this.
  explicit ComputerSeats(Match& match);
  ~ComputerSeats() override;
  ComputerSeats(const ComputerSeats&) = delete;
  ComputerSeats& operator=(const ComputerSeats&) = delete;

  // A hard seat draws from its own stream, started from `seed`.
  void setLevel(int seat, rules::Difficulty level, std::uint64_t seed);
  rules::Difficulty level(int seat) const;

  // The seat's three cards to pass, from its hand in the match.
  rules::CardList choosePass(int seat) const;
  // A legal card for the seat to play. A hard seat that has not seen the round from its start (a
  // game picked up from its saved record mid-round) plays as the default seat until the next deal.
  rules::Card chooseCard(int seat);

  void onDealt(int round) override;
  void onPassesExchanged(int round, int direction, std::span<const Pass> passes) override;
  void onCardPlayed(int seat, rules::Card card, int trick, bool heartsBroken) override;

 private:
  Match& mMatch;
  std::array<std::optional<rules::HardPlayer>, 4> mHard;
  std::array<rules::SeatKnowledge, 4> mKnown{};
  bool mFollowing = false;  // the knowledge has seen the round under way from its deal
};

}  // namespace match
