#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TestCards.h"
#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/DealSampler.h"
#include "rules/GameSimulator.h"
#include "rules/HardPlayer.h"
#include "rules/PassCycle.h"
#include "rules/Round.h"
#include "rules/SeatKnowledge.h"
#include "rules/SeededRandom.h"

namespace rules {
namespace {

using test::card;
using test::cards;
using test::codes;

// A played-out position: the hands as dealt after the pass, the cards played so far in order,
// and seat 0's knowledge of it built by watching those plays.
struct World {
  std::array<CardSet, 4> hands{};  // after the pass, before the first card
  std::vector<std::pair<int, Card>> plays;
  SeatKnowledge known;
  Round round;
};

// A four-seat round passed to the left, played by the default seats for `cards` cards.
World playedWorld(std::uint64_t seed, int cardsPlayed) {
  SeededRandom random(seed);
  World w;
  w.hands = CardDeck::deal(CardDeck::shuffled(random), 4);
  std::array<CardSet, 4> given{};
  for (int s = 0; s < 4; ++s) given[s] = ComputerPlayer::choosePass(w.hands[s]).toSet();
  PassCycle::exchange(w.hands, given, 1, 4);
  w.known = SeatKnowledge::begin(0, 4, w.hands[0], given[0], 1, given[3], 3);
  w.round.begin(4, w.hands);
  for (int n = 0; n < cardsPlayed && !w.round.isOver(); ++n) {
    const int seat = w.round.turn();
    const Card c = ComputerPlayer::chooseLowest(w.round.legalPlays());
    w.plays.emplace_back(seat, c);
    w.known.observe(seat, c);
    w.round.play(c);
  }
  return w;
}

// The same history in a second world whose hidden cards are dealt anew in a way seat 0's
// knowledge allows. Empty when the history could not have happened there (a first-trick discard
// that the new hand would forbid).
std::optional<World> otherWorld(const World& w, std::uint64_t seed) {
  SeededRandom random(seed);
  std::array<CardSet, 4> now = DealSampler::sample(w.known, random);
  World o;
  for (int s = 0; s < 4; ++s) o.hands[s] = now[s] | w.known.played[s];
  o.known = SeatKnowledge::begin(0, 4, o.hands[0], w.known.passed, 1, w.known.received, 3);
  o.round.begin(4, o.hands);
  for (auto [seat, c] : w.plays) {
    if (o.round.turn() != seat || !o.round.play(c).accepted) return std::nullopt;
    o.known.observe(seat, c);
  }
  o.plays = w.plays;
  return o;
}

bool sameKnowledge(const SeatKnowledge& a, const SeatKnowledge& b) {
  bool same = a.hand == b.hand && a.played == b.played && a.voids == b.voids && a.passed == b.passed &&
              a.received == b.received && a.points == b.points && a.heartBroken == b.heartBroken &&
              a.firstTrick == b.firstTrick && a.leader == b.leader && a.trick.cards() == b.trick.cards();
  return same;
}

// Positions of seat 0's own turns at every stage of the round: the hard seat's choice is the same
// in every world its knowledge can not tell apart, while those worlds differ in the hidden hands.
TEST(HardPlayerKnowledgeTest, HiddenHandsThatTheSeatCanNotTellApartGiveTheSameChoice) {
  int positions = 0, differentHands = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    for (int played : {0, 9, 22, 37}) {
      World w = playedWorld(seed, played);
      // Play on to seat 0's turn.
      while (!w.round.isOver() && w.round.turn() != 0) {
        const Card c = ComputerPlayer::chooseLowest(w.round.legalPlays());
        w.plays.emplace_back(w.round.turn(), c);
        w.known.observe(w.round.turn(), c);
        w.round.play(c);
      }
      if (w.round.isOver() || w.round.legalPlays().count() < 2) continue;
      const Card chosen = HardPlayer(seed).chooseCard(w.known);
      ASSERT_TRUE(w.round.legalPlays().contains(chosen));
      for (std::uint64_t other = 1; other <= 3; ++other) {
        std::optional<World> o = otherWorld(w, seed * 100 + other);
        if (!o) continue;
        ++positions;
        if (o->hands != w.hands) ++differentHands;
        ASSERT_TRUE(sameKnowledge(w.known, o->known)) << "seed " << seed;
        EXPECT_EQ(HardPlayer(seed).chooseCard(o->known), chosen) << "seed " << seed << " after " << played;
      }
    }
  }
  EXPECT_GT(positions, 300);
  EXPECT_GT(differentHands, positions * 9 / 10);
}

// The same position with one more void shown: the seat's knowledge has changed and, in some of
// the positions, so does its card. Only voids the real hands allow are added.
TEST(HardPlayerKnowledgeTest, AShownVoidChangesTheChoice) {
  int positions = 0, changed = 0;
  for (std::uint64_t seed = 1; seed <= 80; ++seed) {
    World w = playedWorld(seed, 16 + static_cast<int>(seed % 12));
    while (!w.round.isOver() && w.round.turn() != 0) {
      const Card c = ComputerPlayer::chooseLowest(w.round.legalPlays());
      w.known.observe(w.round.turn(), c);
      w.round.play(c);
    }
    if (w.round.isOver() || w.round.legalPlays().count() < 2) continue;
    for (int s = 1; s < 4; ++s) {
      for (int suit = 0; suit < 4; ++suit) {
        const Suit x = static_cast<Suit>(suit);
        if (w.round.hand(s).hasSuit(x) || w.known.isVoid(s, x) || (w.known.unseen().ofSuit(x)).empty()) continue;
        SeatKnowledge more = w.known;
        more.voids[s] |= static_cast<std::uint8_t>(1U << suit);
        ++positions;
        const Card before = HardPlayer(seed).chooseCard(w.known), after = HardPlayer(seed).chooseCard(more);
        EXPECT_TRUE(w.round.legalPlays().contains(after));
        if (before != after) ++changed;
      }
    }
  }
  EXPECT_GT(positions, 50);
  EXPECT_GT(changed, 0);
  RecordProperty("changed", changed);
  RecordProperty("positions", positions);
}

struct PassCase {
  const char* name;
  const char* hand;
  const char* passes;  // every one of these is among the three
  const char* keeps;   // none of these is
};

const PassCase PASS_CASES[] = {
    {"an unguarded queen of spades goes", "q,s, 3,s, 2,c, 3,c, 4,c, 5,c, 6,d, 7,d, 8,d, 9,d, 2,h, 3,h, 4,h,", "q,s,",
     "2,c,"},
    {"a queen guarded by four low spades stays", "q,s, 2,s, 3,s, 4,s, 5,s, a,c, k,c, q,c, 6,d, 7,d, 8,d, 2,h, 3,h,",
     "a,c, k,c,", "q,s,"},
    {"the ace and king of spades go without guards", "a,s, k,s, 3,s, 2,c, 3,c, 4,c, 5,c, 6,d, 7,d, 8,d, 9,d, 2,h, 3,h,",
     "a,s, k,s,", "2,c, 2,h,"},
    {"a short side suit is voided", "9,d, 10,d, 2,s, 3,s, 4,s, 5,s, 6,s, 2,c, 3,c, 4,c, 5,c, 6,c, 2,h,", "9,d, 10,d,",
     "2,h, 2,s,"},
    {"high hearts go before low cards", "a,h, k,h, 2,h, 2,s, 3,s, 4,s, 5,s, 2,c, 3,c, 4,c, 5,c, 2,d, 3,d,", "a,h, k,h,",
     "2,h, 2,s,"},
};

class PassCases : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassCases, PassesTheDangerousCards) {
  const PassCase& c = GetParam();
  const CardSet hand = cards(c.hand);
  const CardList pass = HardPlayer::choosePass(hand);
  ASSERT_EQ(pass.size(), 3);
  const CardSet given = pass.toSet();
  EXPECT_EQ(given.count(), 3);
  EXPECT_EQ(given - hand, CardSet());
  EXPECT_EQ(given & cards(c.passes), cards(c.passes)) << codes(given);
  EXPECT_EQ(given & cards(c.keeps), CardSet()) << codes(given);
}

INSTANTIATE_TEST_SUITE_P(HardPlayerPass, PassCases, ::testing::ValuesIn(PASS_CASES), test::CaseName{});

TEST(HardPlayerTest, ShortHandsPassWhatThereIs) {
  EXPECT_EQ(HardPlayer::choosePass(cards("2,c, q,s,")).size(), 2);
  EXPECT_EQ(HardPlayer::choosePass(CardSet()).size(), 0);
}

// Cards of one run (nothing unplayed between them) are one choice; a card of the seat's own that
// it may not play now still splits a run, as it will be played later.
TEST(HardPlayerTest, RunsOfEquivalentCardsAreOneChoice) {
  SeatKnowledge k = SeatKnowledge::begin(0, 4, cards("2,c, 3,c, 5,c, 9,d, 10,d, j,d,"));
  k.played[1] = cards("4,c,");
  EXPECT_EQ(HardPlayer::distinctChoices(k.hand, k), cards("2,c, 9,d,"));
  EXPECT_EQ(HardPlayer::distinctChoices(cards("2,c, 5,c,"), k), cards("2,c, 5,c,"));
  k.played[1] = CardSet();
  EXPECT_EQ(HardPlayer::distinctChoices(k.hand, k), cards("2,c, 5,c, 9,d,"));
}

TEST(HardPlayerTest, DifficultyNamesRoundTrip) {
  for (Difficulty d : {Difficulty::Default, Difficulty::Hard}) EXPECT_EQ(parseDifficulty(difficultyName(d)), d);
  EXPECT_FALSE(parseDifficulty("Hard"));
  EXPECT_FALSE(parseDifficulty(""));
}

// Games with hard seats at three and four seats: every card legal, every game ends, the same
// seeds play the same game, and default seats alone play exactly the default game.
class LegalityCheck final : public GameObserver {
 public:
  int faults = 0, plays = 0;
  std::uint64_t digest = 1469598103934665603ULL;
  void onPass(int, int, std::span<const CardList> passes) override {
    for (const CardList& p : passes)
      for (Card c : p) mix(c.bit());
  }
  void onPlay(int, int, int seat, Card card, const Round& before) override {
    ++plays;
    if (before.turn() != seat || !before.legalPlays().contains(card)) ++faults;
    mix(static_cast<std::uint64_t>(seat * 64 + card.bit()));
  }
  void mix(std::uint64_t v) { digest = (digest ^ v) * 1099511628211ULL; }
};

TEST(HardPlayerTest, GamesWithHardSeatsAreLegalAndReproducible) {
  for (int seats : {3, 4}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SeatLevels levels;
      levels.seed = seed;
      for (int s = 0; s < seats; ++s)
        levels.levels[s] = (s + static_cast<int>(seed)) % 2 ? Difficulty::Hard : Difficulty::Default;
      LegalityCheck a, b;
      SeededRandom ra(seed), rb(seed);
      GameResult result = GameSimulator::simulateGame(seats, ra, levels, &a);
      GameSimulator::simulateGame(seats, rb, levels, &b);
      EXPECT_TRUE(result.finished);
      EXPECT_EQ(a.faults, 0) << seats << " seats, seed " << seed;
      EXPECT_EQ(a.digest, b.digest);
    }
  }
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    LegalityCheck levelled, plain;
    SeededRandom r(seed);
    GameSimulator::simulateGame(4, r, SeatLevels{}, &levelled);
    simulateGame(4, seed, &plain);
    EXPECT_EQ(levelled.digest, plain.digest);
    EXPECT_EQ(levelled.plays, plain.plays);
  }
}

}  // namespace
}  // namespace rules
