// Strength and decision time of the hard computer seat, on the rules core alone.
//
//   hard_player_bench strength [games] [hard seats 0..4] [seed] [samples]
//     Whole four-seat games, the hard seats rotated one seat on from game to game. Prints the mean
//     points per round of the hard and of the default seats (after the moon rule), each with a
//     95 % confidence interval over games.
//   hard_player_bench time [games] [seed] [samples]
//     Collects the positions of seat 0 in games of four hard seats, then times every pass and
//     every card decision once. Prints median and p99 with 95 % confidence intervals.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rules/GameSimulator.h"
#include "rules/HardPlayer.h"
#include "rules/PassCycle.h"
#include "rules/SeatKnowledge.h"
#include "rules/SeededRandom.h"

namespace {

using namespace rules;

// A seat's points and rounds over one game, summed for one level.
struct Tally {
  long points = 0;
  long rounds = 0;
};

class RoundPoints : public GameObserver {
 public:
  std::array<Difficulty, 4> levels{};
  Tally hard, normal;
  void onRound(int, const Scoring::RoundClose& close, std::span<const int>) override {
    for (int s = 0; s < 4; ++s) {
      Tally& t = levels[s] == Difficulty::Hard ? hard : normal;
      t.points += close.points[s];
      ++t.rounds;
    }
  }
};

// Mean points per round over games, and the half-width of its 95 % interval: a ratio of sums
// over independent games, its variance from the games' residuals (rounds within a game are not
// independent of each other, games are).
struct Estimate {
  double mean = 0, half = 0;
};
Estimate estimate(const std::vector<Tally>& games) {
  double points = 0, rounds = 0;
  for (const Tally& g : games) points += static_cast<double>(g.points), rounds += static_cast<double>(g.rounds);
  Estimate e;
  if (rounds == 0 || games.size() < 2) return e;
  e.mean = points / rounds;
  const double n = static_cast<double>(games.size()), perGame = rounds / n;
  double sum = 0;
  for (const Tally& g : games) {
    double r = (static_cast<double>(g.points) - e.mean * static_cast<double>(g.rounds)) / perGame;
    sum += r * r;
  }
  e.half = 1.96 * std::sqrt(sum / (n - 1) / n);
  return e;
}

int strength(int games, int hardSeats, std::uint64_t seed, int samples) {
  std::vector<Tally> hard, normal;
  long rounds = 0;
  for (int g = 0; g < games; ++g) {
    SeatLevels levels;
    levels.seed = seed * 7919 + static_cast<std::uint64_t>(g);
    levels.samples = samples;
    for (int i = 0; i < hardSeats; ++i) levels.levels[(g + i) % 4] = Difficulty::Hard;
    RoundPoints tally;
    tally.levels = levels.levels;
    SeededRandom deal(seed + static_cast<std::uint64_t>(g));
    GameResult result = GameSimulator::simulateGame(4, deal, levels, &tally);
    rounds += result.rounds;
    if (hardSeats > 0) hard.push_back(tally.hard);
    if (hardSeats < 4) normal.push_back(tally.normal);
  }
  Estimate h = estimate(hard), d = estimate(normal);
  std::printf("games %d, rounds %ld, hard seats %d, %d deals a decision\n", games, rounds, hardSeats, samples);
  if (hardSeats > 0)
    std::printf("hard    %.3f points a round, 95%% CI [%.3f, %.3f]\n", h.mean, h.mean - h.half, h.mean + h.half);
  if (hardSeats < 4)
    std::printf("default %.3f points a round, 95%% CI [%.3f, %.3f]\n", d.mean, d.mean - d.half, d.mean + d.half);
  return 0;
}

// Seat 0's positions as the game goes: its hand before each pass and its knowledge before each card.
class Positions : public GameObserver {
 public:
  std::vector<CardSet> passHands;
  std::vector<SeatKnowledge> cardTurns;
  void onDeal(int, std::span<const CardSet> hands) override {
    dealt = hands[0];
    passHands.push_back(dealt);
    known = SeatKnowledge::begin(0, 4, dealt);
  }
  void onPass(int, int direction, std::span<const CardList> passes) override {
    const int to = PassCycle::getPassPlayer(0, direction, 4), from = PassCycle::passGiver(0, direction, 4);
    const CardSet hand = (dealt - passes[0].toSet()) | passes[from].toSet();
    known = SeatKnowledge::begin(0, 4, hand, passes[0].toSet(), to, passes[from].toSet(), from);
  }
  void onPlay(int, int, int seat, Card card, const Round& before) override {
    if (seat == 0 && before.legalPlays().count() > 1) cardTurns.push_back(known);
    known.observe(seat, card);
  }

 private:
  CardSet dealt;
  SeatKnowledge known;
};

void report(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  const double n = static_cast<double>(us.size());
  auto at = [&](double rank) {
    long i = std::lround(rank);
    return us[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(us.size()) - 1))];
  };
  // Order statistics around each quantile: the distribution-free 95 % interval.
  auto quantile = [&](double q) {
    const double spread = 1.96 * std::sqrt(n * q * (1 - q));
    std::printf("  p%-3g %.1f us, 95%% CI [%.1f, %.1f]", q * 100, at(n * q), at(n * q - spread), at(n * q + spread));
  };
  std::printf("%s: %zu decisions\n", what, us.size());
  quantile(0.5);
  std::printf("\n");
  quantile(0.99);
  std::printf("\n  max  %.1f us\n", us.back());
}

int timing(int games, std::uint64_t seed, int samples) {
  Positions positions;
  for (int g = 0; g < games; ++g) {
    SeatLevels levels;
    levels.levels = {Difficulty::Hard, Difficulty::Hard, Difficulty::Hard, Difficulty::Hard};
    levels.seed = seed + static_cast<std::uint64_t>(g);
    levels.samples = samples;
    SeededRandom deal(seed * 31 + static_cast<std::uint64_t>(g));
    GameSimulator::simulateGame(4, deal, levels, &positions);
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> passUs, cardUs;
  unsigned sink = 0;
  for (CardSet hand : positions.passHands) {
    auto t0 = Clock::now();
    CardList pass = HardPlayer::choosePass(hand);
    passUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    sink += static_cast<unsigned>(pass[0].bit());
  }
  HardPlayer player(seed, samples);
  for (const SeatKnowledge& known : positions.cardTurns) {
    auto t0 = Clock::now();
    Card c = player.chooseCard(known);
    cardUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    sink += static_cast<unsigned>(c.bit());
  }
  report("pass", passUs);
  report("card (more than one legal card)", cardUs);
  return sink == 0xFFFFFFFFU ? 1 : 0;
}

int number(int argc, char** argv, int at, int fallback) { return argc > at ? std::atoi(argv[at]) : fallback; }

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "strength") {
    const int games = number(argc, argv, 2, 2000), hardSeats = number(argc, argv, 3, 1);
    if (games < 2 || hardSeats < 0 || hardSeats > 4 || number(argc, argv, 5, HardPlayer::SAMPLES) < 1) {
      std::fprintf(stderr, "hard_player_bench: strength needs 2 or more games, 0 to 4 hard seats, 1 or more deals\n");
      return 2;
    }
    return strength(games, hardSeats, static_cast<std::uint64_t>(number(argc, argv, 4, 1)),
                    number(argc, argv, 5, HardPlayer::SAMPLES));
  }
  if (mode == "time") {
    const int games = number(argc, argv, 2, 100);
    if (games < 1 || number(argc, argv, 4, HardPlayer::SAMPLES) < 1) {
      std::fprintf(stderr, "hard_player_bench: time needs 1 or more games\n");
      return 2;
    }
    return timing(games, static_cast<std::uint64_t>(number(argc, argv, 3, 1)),
                  number(argc, argv, 4, HardPlayer::SAMPLES));
  }
  std::fprintf(stderr,
               "usage: hard_player_bench strength [games] [hard seats] [seed] [deals] | time [games] [seed] [deals]\n");
  return 2;
}
