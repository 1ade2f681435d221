#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/GameSimulator.h"
#include "rules/LegalPlays.h"
#include "rules/PassCycle.h"
#include "rules/Round.h"
#include "rules/SeededRandom.h"

namespace {

using namespace rules;

struct Position {
  CardSet hand;
  Suit led;
  bool broken;
  bool first;
};

// Positions as they occur in play: real dealt hands, part played, with every lead and follow case.
std::vector<Position> positions() {
  std::vector<Position> out;
  SeededRandom random(11);
  while (out.size() < 4096) {
    CardList deck = CardDeck::shuffled(random);
    auto hands = CardDeck::deal(deck, 4);
    CardSet hand = hands[0];
    int keep = 1 + random.uniformInt(13);
    while (hand.count() > keep) hand.remove(hand.nth(random.uniformInt(hand.count())));
    out.push_back(
        {hand, static_cast<Suit>(random.uniformInt(5)), random.uniformInt(2) == 1, random.uniformInt(4) == 0});
  }
  return out;
}

void BM_LegalPlays(benchmark::State& state) {
  auto pos = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    const Position& p = pos[i++ & 4095];
    benchmark::DoNotOptimize(LegalPlays::legal(p.hand, p.led, p.broken, p.first));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LegalPlays);

void BM_ComputerChooseCard(benchmark::State& state) {
  auto pos = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    const Position& p = pos[i++ & 4095];
    benchmark::DoNotOptimize(ComputerPlayer::chooseCard(p.hand, p.led, p.broken, p.first));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputerChooseCard);

void BM_ComputerChoosePass(benchmark::State& state) {
  auto pos = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputerPlayer::choosePass(pos[i++ & 4095].hand));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputerChoosePass);

void BM_ShuffleAndDeal(benchmark::State& state) {
  SeededRandom random(5);
  for (auto _ : state) {
    CardList deck = CardDeck::shuffled(random);
    benchmark::DoNotOptimize(CardDeck::deal(deck, 4));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShuffleAndDeal);

// One hand of four seats playing random legal cards from the deal to the last trick, shuffle and
// pass included: the "hands per second" figure of the core.
void BM_RandomHand4(benchmark::State& state) {
  SeededRandom random(1);
  int passIndex = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GameSimulator::playRound(4, 1, passIndex++ & 3, random, nullptr, SeatPolicy::RandomLegal));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = hands");
}
BENCHMARK(BM_RandomHand4);

// The same without the shuffle and the pass: only the 52 plays on a fixed set of deals. The draw
// is nextBelow, which draws even for a single legal card: a playout needs no fixed sequence.
void BM_RandomPlayout4(benchmark::State& state) {
  SeededRandom random(2);
  std::vector<std::array<CardSet, 4>> deals;
  for (int i = 0; i < 256; ++i) deals.push_back(CardDeck::deal(CardDeck::shuffled(random), 4));
  std::size_t i = 0;
  for (auto _ : state) {
    Round round;
    round.begin(4, deals[i++ & 255]);
    while (!round.isOver()) {
      CardSet legal = round.legalPlays();
      round.play(legal.nth(random.nextBelow(legal.count())));
    }
    benchmark::DoNotOptimize(round.roundPoints().data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = hands");
}
BENCHMARK(BM_RandomPlayout4);

void BM_SimulatedGame(benchmark::State& state) {
  int seats = static_cast<int>(state.range(0));
  std::uint64_t seed = 1;
  long rounds = 0;
  for (auto _ : state) {
    GameResult result = simulateGame(seats, seed++);
    rounds += result.rounds;
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rounds_per_game"] = static_cast<double>(rounds) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulatedGame)->Arg(4)->Arg(3);

}  // namespace
