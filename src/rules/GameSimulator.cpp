#include "rules/GameSimulator.h"

#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/PassCycle.h"
#include "rules/Round.h"
#include "rules/SeededRandom.h"

namespace rules {

std::array<int, 4> GameSimulator::playRound(int seats, int round, int passIndex, RandomSource& random,
                                            GameObserver* observer, SeatPolicy policy) {
  CardList deck = CardDeck::shuffled(random);
  if (seats == 3) CardDeck::removeTwoOfDiamonds(deck);
  std::array<CardSet, 4> hands = CardDeck::deal(deck, seats);
  if (observer) observer->onDeal(round, {hands.data(), static_cast<std::size_t>(seats)});

  int direction = PassCycle::getPassDirection(passIndex, seats);
  if (direction > 0) {
    std::array<CardList, 4> passes{};
    std::array<CardSet, 4> given{};
    for (int s = 0; s < seats; ++s) {
      passes[s] = ComputerPlayer::choosePass(hands[s]);
      given[s] = passes[s].toSet();
    }
    if (observer) observer->onPass(round, direction, {passes.data(), static_cast<std::size_t>(seats)});
    PassCycle::exchange(hands, given, direction, seats);
  }

  Round play;
  play.begin(seats, hands);
  while (!play.isOver()) {
    int seat = play.turn();
    Card card = policy == SeatPolicy::Computer ? ComputerPlayer::chooseLowest(play.legalPlays())
                                               : ComputerPlayer::chooseRandom(play.legalPlays(), random);
    int trick = play.trickNumber();
    if (observer) observer->onPlay(round, trick, seat, card, play);
    Round::PlayResult result = play.play(card);
    if (result.trickTaken && observer) observer->onTrick(round, trick, result.winner, result.points);
  }
  std::array<int, 4> points{};
  for (int s = 0; s < seats; ++s) points[s] = play.roundPoint(s);
  return points;
}

GameResult GameSimulator::simulateGame(int seats, RandomSource& random, GameObserver* observer, SeatPolicy policy) {
  GameResult result;
  if (seats != 3 && seats != 4) return result;
  std::span<const int> totals(result.totals.data(), static_cast<std::size_t>(seats));
  int passIndex = 0;
  while (result.rounds < MAX_ROUNDS) {
    ++result.rounds;
    std::array<int, 4> taken = playRound(seats, result.rounds, passIndex, random, observer, policy);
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

GameResult simulateGame(int seats, std::uint64_t seed, GameObserver* observer, SeatPolicy policy) {
  SeededRandom random(seed);
  return GameSimulator::simulateGame(seats, random, observer, policy);
}

}  // namespace rules
