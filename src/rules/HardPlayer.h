#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/Card.h"
#include "rules/CardList.h"
#include "rules/CardSet.h"
#include "rules/SeatKnowledge.h"
#include "rules/SeededRandom.h"

namespace rules {

// How strongly a computer seat plays. Default is the lowest-card player every table has always had.
enum class Difficulty : std::uint8_t { Default = 0, Hard = 1 };

// "default" and "hard", as the command line and the logs write them.
constexpr std::string_view difficultyName(Difficulty d) { return d == Difficulty::Hard ? "hard" : "default"; }
std::optional<Difficulty> parseDifficulty(std::string_view name);

// The hard computer seat. It chooses from a SeatKnowledge alone: for a card, it deals the hidden
// cards at random in ways the knowledge allows, plays each candidate card out to the end of the
// round with every seat on the quick playout policy, and keeps the card with the fewest points on
// average (the moon rule applied). Passing is a rule set: the cards that take unwanted tricks, and
// short suits to void. Its own seeded stream makes a seat's play reproducible and leaves the
// deal's stream alone.
class HardPlayer {
 public:
  // Deals tried per decision: enough that the best card wins its comparison most of the time, few
  // enough that a decision stays well under its time budget on one core.
  static constexpr int SAMPLES = 120;

  explicit HardPlayer(std::uint64_t seed, int samples = SAMPLES) : mRandom(seed), mSamples(samples) {}

  // Three cards from `hand` (fewer when it holds fewer). Does not draw from the stream.
  static CardList choosePass(CardSet hand);
  // A legal card for the seat whose turn it is in `known`; the seat's hand must not be empty.
  Card chooseCard(const SeatKnowledge& known);

  // The candidates worth trying: one card of every run of the seat's own legal cards that nothing
  // unplayed separates, since any card of such a run takes the same tricks.
  static CardSet distinctChoices(CardSet legal, const SeatKnowledge& known);

 private:
  SeededRandom mRandom;
  int mSamples;
};

}  // namespace rules
