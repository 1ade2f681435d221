// The match model through its commands and queries alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MatchStates.h"
#include "match/Match.h"
#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/GameSimulator.h"
#include "rules/SeededRandom.h"

using namespace match;
using rules::Card;
using rules::CardList;
using rules::CardSet;
using rules::Suit;

namespace {

constexpr Card C(Suit s, int face) { return Card::of(s, face); }

std::array<CardSet, 4> dealOf(int seats, std::uint64_t seed) {
  rules::SeededRandom random(seed);
  CardList deck = rules::CardDeck::shuffled(random);
  if (seats == 3) rules::CardDeck::removeTwoOfDiamonds(deck);
  return rules::CardDeck::deal(deck, seats);
}

Match table(int seats) { return Match(std::vector<Seat>(seats)); }

// Everything a command could change, to prove that a refused one changed nothing.
std::string snapshot(const Match& m) {
  std::string s =
      std::string(phaseName(m.phase())) + " r" + std::to_string(m.round()) + " t" + std::to_string(m.turn());
  for (int i = 0; i < m.seatCount(); ++i) {
    s += " |" + std::to_string(m.hand(i).mask()) + "," + std::to_string(m.roundPoints(i)) + "," +
         std::to_string(m.total(i)) + "," + (m.hasPassed(i) ? "p" : "-");
  }
  s += " trick" + std::to_string(m.trickOnTable().size()) + " n" + std::to_string(m.trickNumber());
  return s;
}

CardList first3(CardSet hand) { return rules::ComputerPlayer::choosePass(hand); }

// Deals and passes with the computer's choice, so the seat holding the two of clubs is to lead.
Match inPlay(int seats, std::uint64_t seed) {
  Match m = table(seats);
  m.deal(dealOf(seats, seed));
  for (int s = 0; s < seats; ++s) m.pass(s, first3(m.hand(s)));
  return m;
}

}  // namespace

TEST(Match, EveryKindOfCommandIsRefusedWithItsReasonAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<Match()> state;
    std::function<Outcome(Match&)> command;
    Refusal expected;
  };
  const auto leaderOf = [](const Match& m) { return m.turn(); };
  const Case cases[] = {
      {"a deal while a round is under way", [] { return inPlay(4, 1); }, [](Match& m) { return m.deal(dealOf(4, 2)); },
       Refusal::WrongPhase},
      {"a deal of short hands", [] { return table(4); },
       [](Match& m) {
         auto hands = dealOf(4, 3);
         hands[2].remove(*hands[2].lowestRank());
         return m.deal(hands);
       },
       Refusal::BadDeal},
      {"a deal that gives one card twice", [] { return table(4); },
       [](Match& m) {
         auto hands = dealOf(4, 3);
         Card moved = *hands[1].lowestRank();
         hands[0].remove(*hands[0].lowestRank());
         hands[0].add(moved);
         return m.deal(hands);
       },
       Refusal::BadDeal},
      {"the two of diamonds at three seats", [] { return table(3); },
       [](Match& m) {
         auto hands = dealOf(3, 4);
         hands[0].remove(*hands[0].lowestRank());
         hands[0].add(rules::TWO_OF_DIAMONDS);
         return m.deal(hands);
       },
       Refusal::BadDeal},
      {"a pass before the deal", [] { return table(4); }, [](Match& m) { return m.pass(0, CardList{}); },
       Refusal::WrongPhase},
      {"a pass from a seat that is not there",
       [] {
         Match m = table(3);
         m.deal(dealOf(3, 5));
         return m;
       },
       [](Match& m) { return m.pass(3, first3(m.hand(0))); }, Refusal::NoSuchSeat},
      {"a second pass",
       [] {
         Match m = table(4);
         m.deal(dealOf(4, 5));
         m.pass(1, first3(m.hand(1)));
         return m;
       },
       [](Match& m) { return m.pass(1, first3(m.hand(1))); }, Refusal::AlreadyPassed},
      {"a pass of another seat's cards",
       [] {
         Match m = table(4);
         m.deal(dealOf(4, 6));
         return m;
       },
       [](Match& m) { return m.pass(0, first3(m.hand(1))); }, Refusal::NotHeld},
      {"a pass of one card three times",
       [] {
         Match m = table(4);
         m.deal(dealOf(4, 6));
         return m;
       },
       [](Match& m) {
         Card c = *m.hand(0).lowestRank();
         CardList cards;
         for (int i = 0; i < 3; ++i) cards.push(c);
         return m.pass(0, cards);
       },
       Refusal::BadPass},
      {"a card during the pass",
       [] {
         Match m = table(4);
         m.deal(dealOf(4, 7));
         return m;
       },
       [](Match& m) { return m.play(0, *m.hand(0).lowestRank()); }, Refusal::WrongPhase},
      {"a card out of turn", [] { return inPlay(4, 8); },
       [leaderOf](Match& m) {
         int other = (leaderOf(m) + 1) % 4;
         return m.play(other, *m.hand(other).lowestRank());
       },
       Refusal::OutOfTurn},
      {"a card the seat does not hold", [] { return inPlay(4, 9); },
       [leaderOf](Match& m) {
         int other = (leaderOf(m) + 1) % 4;
         return m.play(leaderOf(m), *m.hand(other).lowestRank());
       },
       Refusal::NotHeld},
      {"a heart led into the first trick by the holder of the two of clubs", [] { return inPlay(4, 10); },
       [leaderOf](Match& m) {
         CardSet hand = m.hand(leaderOf(m));
         Card led = hand.hasSuit(Suit::Heart) ? *hand.lowest(Suit::Heart) : *hand.highest(Suit::Club);
         return m.play(leaderOf(m), led);
       },
       Refusal::Illegal},
      {"a trick taken while it is being played", [] { return inPlay(4, 11); }, [](Match& m) { return m.takeTrick(); },
       Refusal::WrongPhase},
      {"a round closed before its last trick", [] { return inPlay(3, 12); }, [](Match& m) { return m.closeRound(); },
       Refusal::WrongPhase},
      {"a card after the round's last trick",
       [] {
         Match m = fixtures::lastTrick(std::vector<Seat>(4), {0, 0, 0, 0});
         for (int s = 0; s < 4; ++s) m.play(s, *m.hand(s).lowestRank());
         return m;
       },
       [](Match& m) { return m.play(0, C(Suit::Club, 2)); }, Refusal::WrongPhase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = c.state();
    const std::string before = snapshot(m);
    Outcome out = c.command(m);
    EXPECT_EQ(out.refusal, c.expected) << out.reason();
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(snapshot(m), before) << "a refused command changes nothing";
  }
}

TEST(Match, AFollowerMustFollowSuitWhenItCan) {
  Match m = inPlay(4, 21);
  int lead = m.turn();
  ASSERT_TRUE(m.play(lead, rules::TWO_OF_CLUBS));
  int next = m.turn();
  CardSet hand = m.hand(next);
  if (!hand.hasSuit(Suit::Club) || hand.ofSuit(Suit::Club) == hand) GTEST_SKIP() << "the deal gives no choice";
  Card offSuit = *(hand - CardSet::suitMask(Suit::Club)).lowestRank();
  EXPECT_EQ(m.play(next, offSuit).refusal, Refusal::Illegal);
  EXPECT_TRUE(m.play(next, *hand.lowest(Suit::Club)));
}

// The model plays the same games as the rules core's simulator: same deals, same computer
// choices, the same points, totals and winners.
TEST(Match, WholeGamesMatchTheRulesCore) {
  struct Totals : rules::GameObserver {
    std::vector<std::array<CardSet, 4>> deals;
    void onDeal(int, std::span<const CardSet> hands) override {
      std::array<CardSet, 4> h{};
      for (size_t s = 0; s < hands.size(); ++s) h[s] = hands[s];
      deals.push_back(h);
    }
  };
  for (int seats : {3, 4}) {
    for (std::uint64_t seed : {1u, 7u, 42u}) {
      SCOPED_TRACE("seats " + std::to_string(seats) + " seed " + std::to_string(seed));
      Totals seen;
      rules::GameResult expected = rules::simulateGame(seats, seed, &seen);
      ASSERT_TRUE(expected.finished);
      Match m = table(seats);
      int tricksSeen = 0, cardsSeen = 0;
      struct Count : MatchListener {
        int* tricks;
        int* cards;
        void onCardPlayed(int, Card, int, bool) override { ++*cards; }
        void onTrickTaken(int, int, int) override { ++*tricks; }
      } counter;
      counter.tricks = &tricksSeen;
      counter.cards = &cardsSeen;
      m.addListener(&counter);
      for (const auto& hands : seen.deals) {
        ASSERT_TRUE(m.deal(hands));
        if (m.phase() == Phase::Pass) {
          for (int s = 0; s < seats; ++s) ASSERT_TRUE(m.pass(s, first3(m.hand(s))));
        }
        while (m.phase() != Phase::RoundDone) {
          ASSERT_EQ(m.phase(), Phase::Play);
          int s = m.turn();
          ASSERT_TRUE(m.play(s, rules::ComputerPlayer::chooseLowest(m.legalPlays(s))));
          if (m.phase() == Phase::TrickDone) {
            ASSERT_TRUE(m.takeTrick());
          }
        }
        ASSERT_TRUE(m.closeRound());
      }
      EXPECT_TRUE(m.isGameOver());
      EXPECT_EQ(m.round(), expected.rounds);
      for (int s = 0; s < seats; ++s) EXPECT_EQ(m.total(s), expected.totals[s]);
      EXPECT_EQ(m.winners().size(), expected.winners.size());
      const int perRound = seats == 4 ? 13 : 17;
      EXPECT_EQ(tricksSeen, perRound * expected.rounds);
      EXPECT_EQ(cardsSeen, perRound * seats * expected.rounds);
      EXPECT_EQ(m.deal(seen.deals[0]).refusal, Refusal::WrongPhase) << "a finished game deals no more";
    }
  }
}

TEST(Match, ACompletedTrickCountsOnceItIsTakenAndTheMoonIsClosedIn) {
  Match m = fixtures::lastTrick(std::vector<Seat>(4), {0, 0, 26, 0}, {10, 20, 30, 40});
  for (int s = 0; s < 4; ++s) ASSERT_TRUE(m.play(s, *m.hand(s).lowestRank()));
  ASSERT_EQ(m.phase(), Phase::TrickDone);
  EXPECT_EQ(m.trickOnTable().size(), 4) << "the trick stays on the table until it is taken";
  EXPECT_EQ(m.turn(), -1);
  ASSERT_TRUE(m.takeTrick());
  ASSERT_TRUE(m.closeRound());
  EXPECT_EQ(m.moonSeat(), 2);
  EXPECT_EQ(m.totals(), (std::vector<int>{36, 46, 30, 66}));
  EXPECT_EQ(m.phase(), Phase::Deal);
  EXPECT_EQ(m.passIndex(), 1);
}
