/*
 * Plays whole games from fixed seeds through simulateGame and lets RuleChecker follow them as the
 * observer. The checker keeps its own copy of hands, trick and totals, updated from a deal, an
 * optional pass, the plays, each trick, the round's close and the end of the game, in that order.
 * What it finds wrong is gathered as text, so a test can report it with the seed that led there.
 * It also folds the events into one number, by which two runs can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "rules/CardCode.h"
#include "rules/GameSimulator.h"
#include "rules/PassCycle.h"

namespace rules {
namespace {

// Checks every event of a simulated game against the rules written out plainly on lists of
// cards, independent of the bit masks the core uses.
class RuleChecker final : public GameObserver {
 public:
  RuleChecker(int seats, bool computerPolicy) : mSeats(seats), mComputer(computerPolicy) {}

  std::vector<std::string> faults;
  int games = 0;
  // Folded by xor and multiply, so the same events in another order give another value.
  std::uint64_t digest = 1469598103934665603ULL;

  // Starts the round's state afresh. mTotals and mOver are left alone because they span the game.
  void onDeal(int round, std::span<const CardSet> hands) override {
    mix(round);
    expect(static_cast<int>(hands.size()) == mSeats, "seat count");
    std::vector<int> seen(52, 0);
    for (int s = 0; s < mSeats; ++s) {
      mHands[s].clear();
      for (Card c : hands[s]) {
        mHands[s].push_back(c);
        ++seen[c.index()];
        mix(c.bit());
      }
      // Three seats share 51 cards (3 x 17), so one card must stay out: the two of diamonds. Four
      // seats use all 52.
      expect(static_cast<int>(mHands[s].size()) == (mSeats == 3 ? 17 : 13), "hand size");
    }
    for (int i = 0; i < 52; ++i) {
      int want = (mSeats == 3 && Card::fromIndex(i) == TWO_OF_DIAMONDS) ? 0 : 1;
      expect(seen[i] == want, "deal is not the deck");
    }
    int expectedDirection = PassCycle::directionOfRound(round, mSeats);
    mPassSeen = false;
    mExpectedDirection = expectedDirection;
    mTaken.assign(mSeats, 0);
    mHeartBroken = false;
    mFirstTrick = true;
    mTrick.clear();
    mTrickSeats.clear();
    // The leader is unknown until the first play, since a pass can still move the two of clubs.
    mNext = -1;
  }

  void onPass(int round, int direction, std::span<const CardList> passes) override {
    mix(round * 7 + direction);
    mPassSeen = true;
    expect(direction == mExpectedDirection && direction != 0, "pass direction");
    std::vector<std::vector<Card>> given(mSeats);
    // Checks and collects all passes before any hand changes, so a card just received cannot count
    // among a seat's first three. The choice is checked under both policies.
    for (int s = 0; s < mSeats; ++s) {
      std::vector<Card> sorted = handOrder(mHands[s]);
      expect(passes[s].size() == 3, "three cards passed");
      for (int i = 0; i < passes[s].size() && i < 3; ++i) {
        expect(passes[s][i] == sorted[i], "computer passes its first three cards in hand order");
        given[s].push_back(passes[s][i]);
      }
    }
    for (int s = 0; s < mSeats; ++s) {
      int to = PassCycle::getPassPlayer(s, direction, mSeats);
      for (Card c : given[s]) {
        erase(mHands[s], c);
        mHands[to].push_back(c);
      }
    }
  }

  void onPlay(int round, int trick, int seat, Card card, const Round& before) override {
    mix(round * 1000 + trick * 10 + seat);
    mix(card.bit());
    // Reaching the first play without a pass is right only when the direction is 0. The flag is
    // then set, so this is asked once a round.
    if (!mPassSeen) expect(mExpectedDirection == 0, "a pass round without a pass");
    mPassSeen = true;
    if (mNext < 0) {
      for (int s = 0; s < mSeats; ++s) {
        if (contains(mHands[s], TWO_OF_CLUBS)) mNext = s;
      }
    }
    expect(seat == mNext, "turn order");
    // `before` is the state ahead of this play, so both hands still hold the card.
    expect(before.hand(seat).count() == static_cast<int>(mHands[seat].size()), "hand tracked");
    expect(contains(mHands[seat], card), "card not in hand");
    expect(isLegal(mHands[seat], card), "illegal play " + std::string(CardCode::toCode(card)));
    // Equal ranks in different suits pass: only a strictly lower legal card is a fault.
    if (mComputer) {
      for (Card other : mHands[seat]) {
        if (isLegal(mHands[seat], other) && other.rank() < card.rank()) {
          faults.push_back("computer did not play its lowest legal card");
          break;
        }
      }
    }
    // Hand, hearts and trick change only after the checks, because isLegal judges the card against
    // the state it was played into.
    erase(mHands[seat], card);
    if (card.suit() == Suit::Heart) mHeartBroken = true;
    mTrick.push_back(card);
    mTrickSeats.push_back(seat);
    // Holds within a trick; onTrick then replaces it with the winner, who leads next.
    mNext = (seat + 1) % mSeats;
  }

  void onTrick(int round, int trick, int winner, int points) override {
    mix(round * 100 + trick);
    mix(winner * 64 + points);
    expect(static_cast<int>(mTrick.size()) == mSeats, "full trick");
    int best = 0, counted = 0;
    for (std::size_t i = 0; i < mTrick.size(); ++i) {
      // `best` starts at the leader's card, and only a higher card of its suit can replace it.
      if (mTrick[i].suit() == mTrick[0].suit() && mTrick[i].rank() > mTrick[best].rank()) best = static_cast<int>(i);
      counted += mTrick[i].suit() == Suit::Heart ? 1 : (mTrick[i] == QUEEN_OF_SPADES ? 13 : 0);
    }
    expect(winner == mTrickSeats[best], "trick winner");
    expect(points == counted, "trick points");
    mTaken[winner] += counted;
    mNext = winner;
    mFirstTrick = false;
    mTrick.clear();
    mTrickSeats.clear();
  }

  void onRound(int round, const Scoring::RoundClose& close, std::span<const int> totals) override {
    mix(round);
    for (int s = 0; s < mSeats; ++s) expect(mHands[s].empty(), "cards left at the end of the round");
    expect(std::accumulate(mTaken.begin(), mTaken.end(), 0) == 26, "26 points per round");
    // The round holds 26 points, so a seat with 26 took them all. Taken {0, 26, 0, 0} must close
    // as {26, 0, 26, 26}; taken {5, 8, 13, 0} closes unchanged.
    auto shooter = std::find(mTaken.begin(), mTaken.end(), 26);
    int moon = shooter == mTaken.end() ? -1 : static_cast<int>(shooter - mTaken.begin());
    expect(close.moonSeat == moon, "moon seat");
    for (int s = 0; s < mSeats; ++s) {
      int want = moon < 0 ? mTaken[s] : (s == moon ? 0 : 26);
      expect(close.points[s] == want, "round points");
      mTotals[s] += want;
      expect(totals[s] == mTotals[s], "running total");
      mix(totals[s]);
    }
    if (moon >= 0) ++moons;
    bool over = *std::max_element(mTotals.begin(), mTotals.begin() + mSeats) >= MATCH_POINT;
    // Tests the flag left by the previous round before storing this one's, so the round that
    // reaches MATCH_POINT is itself allowed.
    expect(!mOver, "round after the game was over");
    mOver = over;
  }

  void onGame(int rounds, std::span<const int> totals, const SeatList& winners) override {
    mix(rounds);
    ++games;
    expect(mOver, "game ended before anybody reached 100");
    int lowest = *std::min_element(totals.begin(), totals.end());
    // Every seat on the lowest total must be a winner, ties included, and no other seat.
    for (int s = 0; s < mSeats; ++s) expect((totals[s] == lowest) == winners.contains(s), "winners");
  }

  int moons = 0;

 private:
  // Suits run from the highest enum value down, ranks upwards within a suit. The hand comes by
  // value, so the caller's order stays.
  static std::vector<Card> handOrder(std::vector<Card> hand) {
    std::sort(hand.begin(), hand.end(), [](Card a, Card b) {
      if (a.suit() != b.suit()) return static_cast<int>(a.suit()) > static_cast<int>(b.suit());
      return a.rank() < b.rank();
    });
    return hand;
  }
  static bool contains(const std::vector<Card>& hand, Card c) {
    return std::find(hand.begin(), hand.end(), c) != hand.end();
  }
  static void erase(std::vector<Card>& hand, Card c) {
    auto it = std::find(hand.begin(), hand.end(), c);
    if (it != hand.end()) hand.erase(it);
  }

  // Expects `hand` to still contain `card` and mTrick to hold only the cards before it.
  bool isLegal(const std::vector<Card>& hand, Card card) const {
    auto any = [&](auto pred) { return std::any_of(hand.begin(), hand.end(), pred); };
    bool penalty = card.suit() == Suit::Heart || card == QUEEN_OF_SPADES;
    if (mTrick.empty()) {
      if (mFirstTrick) return card == TWO_OF_CLUBS;
      // Before hearts are broken, a heart may be led only from a hand of nothing but hearts. The
      // queen of spades does not break them.
      if (card.suit() == Suit::Heart && !mHeartBroken) {
        return !any([](Card c) { return c.suit() != Suit::Heart; });
      }
      return true;
    }
    Suit led = mTrick[0].suit();
    if (any([&](Card c) { return c.suit() == led; })) return card.suit() == led;
    if (!mFirstTrick || !penalty) return true;
    // On the first trick a penalty card needs a hand without any other kind. With hearts and the
    // queen left, a heart must go; the queen is legal only when no heart is held.
    if (any([](Card c) { return c.suit() != Suit::Heart && c != QUEEN_OF_SPADES; })) return false;
    if (card == QUEEN_OF_SPADES) return !any([](Card c) { return c.suit() == Suit::Heart; });
    return true;
  }

  void expect(bool ok, const std::string& what) {
    if (!ok && faults.size() < 20) faults.push_back(what);
  }
  void mix(std::uint64_t v) { digest = (digest ^ v) * 1099511628211ULL; }

  int mSeats;
  bool mComputer;
  std::array<std::vector<Card>, 4> mHands;
  // Never cleared, so one checker serves one game. With three seats the last slot stays 0.
  std::array<int, 4> mTotals{};
  std::vector<int> mTaken;
  std::vector<Card> mTrick;
  std::vector<int> mTrickSeats;
  int mNext = -1;
  int mExpectedDirection = 0;
  bool mPassSeen = false;
  bool mHeartBroken = false;
  bool mFirstTrick = true;
  bool mOver = false;
};

TEST(SimulatedGameTest, ThousandSeededGamesAreLegalScoreTwentySixAndEnd) {
  int moons = 0;
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    // Seeds 1 to 4 give three seats computer, four random, three random, four computer, and the
    // pattern repeats, so each pairing gets 250 games.
    int seats = seed % 2 == 0 ? 4 : 3;
    SeatPolicy policy = seed % 4 < 2 ? SeatPolicy::Computer : SeatPolicy::RandomLegal;
    RuleChecker checker(seats, policy == SeatPolicy::Computer);
    GameResult result = simulateGame(seats, seed, &checker, policy);
    ASSERT_TRUE(checker.faults.empty()) << "seed " << seed << ": " << checker.faults.front();
    ASSERT_TRUE(result.finished) << "seed " << seed;
    ASSERT_EQ(checker.games, 1) << "seed " << seed;
    EXPECT_GE(*std::max_element(result.totals.begin(), result.totals.begin() + seats), MATCH_POINT);
    moons += checker.moons;
  }
  // Recorded in the test report only; no number of moons is required.
  RecordProperty("moons", moons);
}

TEST(SimulatedGameTest, SameSeedSameGame) {
  for (int seats : {3, 4}) {
    RuleChecker a(seats, true), b(seats, true), c(seats, true);
    simulateGame(seats, 99, &a);
    simulateGame(seats, 99, &b);
    simulateGame(seats, 100, &c);
    // Seed 100 shows that the digest does tell games apart, without which the equality would prove
    // little.
    EXPECT_EQ(a.digest, b.digest);
    EXPECT_NE(a.digest, c.digest);
  }
}

TEST(SimulatedGameTest, OnlyThreeOrFourSeatsPlay) {
  EXPECT_FALSE(simulateGame(2, 1).finished);
  EXPECT_FALSE(simulateGame(5, 1).finished);
  EXPECT_TRUE(simulateGame(4, 1).finished);
}

}  // namespace
}  // namespace rules
