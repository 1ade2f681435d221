// The computer's seats on a match: each at its level, following the match as it reports itself.
#include <gtest/gtest.h>

#include "match/ComputerSeats.h"
#include "match/Match.h"
#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/HardPlayer.h"
#include "rules/SeededRandom.h"

using namespace match;
using rules::Card;
using rules::CardSet;
using rules::Difficulty;

namespace {

std::array<CardSet, 4> dealOf(int seats, rules::SeededRandom& random) {
  rules::CardList deck = rules::CardDeck::shuffled(random);
  if (seats == 3) rules::CardDeck::removeTwoOfDiamonds(deck);
  return rules::CardDeck::deal(deck, seats);
}

// Plays the round under way to its end with the computer's cards; counts the cards of hard seats
// that differ from the default's. Fails at a card the match refuses or a default card that is not
// the lowest.
int playRound(Match& m, ComputerSeats& computers) {
  int differ = 0;
  while (m.phase() == Phase::Play || m.phase() == Phase::TrickDone) {
    if (m.phase() == Phase::TrickDone) {
      EXPECT_TRUE(m.takeTrick());
      continue;
    }
    const int seat = m.turn();
    const CardSet legal = m.legalPlays(seat);
    const Card c = computers.chooseCard(seat);
    const Card lowest = rules::ComputerPlayer::chooseLowest(legal);
    if (computers.level(seat) == Difficulty::Default) {
      EXPECT_EQ(c, lowest);
    }
    if (c != lowest) ++differ;
    EXPECT_TRUE(m.play(seat, c)) << "seat " << seat;
    if (testing::Test::HasFailure()) return differ;
  }
  return differ;
}

}  // namespace

// Four rounds at three and four seats, hold rounds included: every pass and card is accepted, the
// default seats play as they always have and the hard ones do not.
TEST(ComputerSeats, MixedLevelsPassAndPlayWholeRounds) {
  for (int seats : {3, 4}) {
    rules::SeededRandom random(static_cast<std::uint64_t>(seats));
    Match m{std::vector<Seat>(seats)};
    ComputerSeats computers(m);
    for (int s = 0; s < seats; ++s) computers.setLevel(s, s % 2 ? Difficulty::Hard : Difficulty::Default, 10 + s);
    int differ = 0;
    for (int round = 0; round < 4; ++round) {
      ASSERT_TRUE(m.deal(dealOf(seats, random)));
      for (int s = 0; s < seats && m.phase() == Phase::Pass; ++s) {
        const rules::CardList pass = computers.choosePass(s);
        const rules::CardList expected =
            s % 2 ? rules::HardPlayer::choosePass(m.hand(s)) : rules::ComputerPlayer::choosePass(m.hand(s));
        EXPECT_EQ(pass.toSet(), expected.toSet());
        ASSERT_TRUE(m.pass(s, pass));
      }
      differ += playRound(m, computers);
      ASSERT_FALSE(HasFailure());
      ASSERT_EQ(m.phase(), Phase::RoundDone);
      ASSERT_TRUE(m.closeRound());
      if (m.isGameOver()) break;
    }
    EXPECT_GT(differ, 0) << "the hard seats never left the lowest card";
  }
}

// A game picked up mid-round has no history for its hard seats to have watched: they play the
// default until the next deal, then at their level.
TEST(ComputerSeats, AResumedRoundIsPlayedAtTheDefaultUntilTheNextDeal) {
  rules::SeededRandom random(3);
  Match::Resumed state;
  state.round = 1;
  state.passIndex = 3;  // a hold round at four seats
  state.betweenRounds = false;
  state.hands = dealOf(4, random);
  Match m = Match::resumed(std::vector<Seat>(4), state);
  ComputerSeats computers(m);
  for (int s = 0; s < 4; ++s) computers.setLevel(s, Difficulty::Hard, s);
  ASSERT_EQ(m.phase(), Phase::Play);
  while (m.phase() == Phase::Play || m.phase() == Phase::TrickDone) {
    if (m.phase() == Phase::TrickDone) {
      ASSERT_TRUE(m.takeTrick());
      continue;
    }
    const int seat = m.turn();
    const Card c = computers.chooseCard(seat);
    ASSERT_EQ(c, rules::ComputerPlayer::chooseLowest(m.legalPlays(seat)));
    ASSERT_TRUE(m.play(seat, c));
  }
  ASSERT_TRUE(m.closeRound());
  ASSERT_TRUE(m.deal(dealOf(4, random)));
  for (int s = 0; s < 4 && m.phase() == Phase::Pass; ++s) ASSERT_TRUE(m.pass(s, computers.choosePass(s)));
  const int differ = playRound(m, computers);
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(differ, 0);
}
