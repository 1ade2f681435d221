/*
 * Plays card games from shuffle to final totals, with a loop over rounds wrapped around a loop
 * over single cards. Each round deals, exchanges passes, lets the seats play until the round is
 * over and returns the raw points, which the game loop closes and adds to the totals. The deal's
 * random source runs on through the whole game, while hard seats draw from streams of their own.
 * Optional observers are told of each stage as it happens.
 */
#include "rules/GameSimulator.h"

#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/PassCycle.h"
#include "rules/Round.h"
#include "rules/SeatKnowledge.h"
#include "rules/SeededRandom.h"

#include <optional>

namespace rules {
namespace {

// The hard seats of a game: a player each, kept from round to round so its stream runs on.
using HardSeats = std::array<std::optional<HardPlayer>, 4>;

std::array<int, 4> playRoundAt(int seats, int round, int passIndex, RandomSource& random, GameObserver* observer,
                               SeatPolicy policy, HardSeats* hard) {
  CardList deck = CardDeck::shuffled(random);
  if (seats == 3) CardDeck::removeTwoOfDiamonds(deck);
  std::array<CardSet, 4> hands = CardDeck::deal(deck, seats);
  if (observer) observer->onDeal(round, {hands.data(), static_cast<std::size_t>(seats)});

  int direction = PassCycle::getPassDirection(passIndex, seats);
  std::array<CardList, 4> passes{};
  if (direction > 0) {
    std::array<CardSet, 4> given{};
    // Every pass is chosen from the hands as dealt before any card moves, so no seat can pass on a
    // card it has just been given.
    for (int s = 0; s < seats; ++s) {
      passes[s] = hard && (*hard)[s] ? HardPlayer::choosePass(hands[s]) : ComputerPlayer::choosePass(hands[s]);
      given[s] = passes[s].toSet();
    }
    if (observer) observer->onPass(round, direction, {passes.data(), static_cast<std::size_t>(seats)});
    PassCycle::exchange(hands, given, direction, seats);
  }

  // Built after the exchange, so a hard seat's knowledge starts from the hand it will play; a
  // negative `to` or `from` means no such pass and gives an empty set.
  std::array<SeatKnowledge, 4> known{};
  if (hard) {
    for (int s = 0; s < seats; ++s) {
      if (!(*hard)[s]) continue;
      const int to = PassCycle::getPassPlayer(s, direction, seats);
      const int from = PassCycle::passGiver(s, direction, seats);
      known[s] = SeatKnowledge::begin(s, seats, hands[s], to < 0 ? CardSet() : passes[s].toSet(), to,
                                      from < 0 ? CardSet() : passes[from].toSet(), from);
    }
  }

  Round play;
  play.begin(seats, hands);
  while (!play.isOver()) {
    int seat = play.turn();
    // A hard seat takes precedence over the policy and sees only its own knowledge, not `play`.
    // Only the random policy draws from the deal's source here, so its choices shift later
    // shuffles.
    Card card = hard && (*hard)[seat]            ? (*hard)[seat]->chooseCard(known[seat])
                : policy == SeatPolicy::Computer ? ComputerPlayer::chooseLowest(play.legalPlays())
                                                 : ComputerPlayer::chooseRandom(play.legalPlays(), random);
    // Read before the card is applied, so onPlay and onTrick report the same trick.
    int trick = play.trickNumber();
    if (observer) observer->onPlay(round, trick, seat, card, play);
    Round::PlayResult result = play.play(card);
    if (hard) {
      // Every hard seat observes every card, its own included, to stay in step with `play`.
      for (int s = 0; s < seats; ++s)
        if ((*hard)[s]) known[s].observe(seat, card);
    }
    if (result.trickTaken && observer) observer->onTrick(round, trick, result.winner, result.points);
  }
  std::array<int, 4> points{};
  for (int s = 0; s < seats; ++s) points[s] = play.roundPoint(s);
  return points;
}

GameResult playGame(int seats, RandomSource& random, GameObserver* observer, SeatPolicy policy, HardSeats* hard) {
  GameResult result;
  if (seats != 3 && seats != 4) return result;
  // A view of result.totals, so observers and the end test see each round's points once added.
  std::span<const int> totals(result.totals.data(), static_cast<std::size_t>(seats));
  int passIndex = 0;
  // Reaching the cap leaves `finished` false and `winners` unset.
  while (result.rounds < GameSimulator::MAX_ROUNDS) {
    ++result.rounds;
    std::array<int, 4> taken = playRoundAt(seats, result.rounds, passIndex, random, observer, policy, hard);
    ++passIndex;
    Scoring::RoundClose close = Scoring::closeRound({taken.data(), static_cast<std::size_t>(seats)});
    for (int s = 0; s < seats; ++s) result.totals[s] += close.points[s];
    if (observer) observer->onRound(result.rounds, close, totals);
    if (Scoring::isGameOver(totals)) {
      result.finished = true;
      result.winners = Scoring::winners(totals);
      if (observer) observer->onGame(result.rounds, totals, result.winners);
      break;
    }
  }
  return result;
}

}  // namespace

std::array<int, 4> GameSimulator::playRound(int seats, int round, int passIndex, RandomSource& random,
                                            GameObserver* observer, SeatPolicy policy) {
  return playRoundAt(seats, round, passIndex, random, observer, policy, nullptr);
}

GameResult GameSimulator::simulateGame(int seats, RandomSource& random, GameObserver* observer, SeatPolicy policy) {
  return playGame(seats, random, observer, policy, nullptr);
}

GameResult GameSimulator::simulateGame(int seats, RandomSource& random, const SeatLevels& levels,
                                       GameObserver* observer) {
  HardSeats hard;
  // The bound of 4 matters because playGame checks the seat count only later. With seed 10, seat 2
  // starts from 12.
  for (int s = 0; s < seats && s < 4; ++s)
    if (levels.levels[s] == Difficulty::Hard)
      hard[s].emplace(levels.seed + static_cast<std::uint64_t>(s), levels.samples);
  return playGame(seats, random, observer, SeatPolicy::Computer, &hard);
}

GameResult simulateGame(int seats, std::uint64_t seed, GameObserver* observer, SeatPolicy policy) {
  SeededRandom random(seed);
  return GameSimulator::simulateGame(seats, random, observer, policy);
}

}  // namespace rules
