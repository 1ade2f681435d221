// What the table shows again on demand: the last trick taken, opened from its winner's pile or its
// chip until the next card is played, and the cards the local seat passed and received, named by
// the round's direction in the player's language until the next deal.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TableFixture.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "rules/CardCode.h"
#include "rules/PassCycle.h"
#include "table/LastTrickPanel.h"
#include "table/PassSummaryPanel.h"
#include "ui/Localization.h"
#include "ui/UILocalizedText.h"

using namespace hearts;

namespace {

// Press and release at one point with no frame between them, unlike the fixture's drag, which
// moves in steps and runs a frame after each.
void tapAt(engine::Vec2 p) {
  engine::Input::pointerDown(p);
  engine::Input::pointerUp(p);
}
// A node with a rectangle is tapped at its centre, any other at its position. Nothing checks that
// the node is active, so a hidden chip can be tapped too, to show that it does not respond.
void tap(engine::Node* n) { tapAt(n->hasRect() ? n->worldRect().center() : n->worldPosition()); }

// The model's card in the text form that the table's cards keep in mCardStr, so the two can be
// compared.
std::string code(rules::Card c) { return std::string(rules::CardCode::toCode(c)); }

// As a set, so that two groups of cards compare equal whatever order each side lists them in.
std::set<std::string> codes(const rules::CardList& cards) {
  std::set<std::string> out;
  for (rules::Card c : cards) out.insert(code(c));
  return out;
}

// Between two tricks, the last one on its pile and nothing on the table yet.
bool betweenTricks(const match::Match& m) {
  // An empty table alone is not enough: it is empty before the round's first card as well, when
  // there is no last trick to show.
  return m.phase() == match::Phase::Play && m.trickOnTable().empty() && !m.roundPlay().lastTrick().empty();
}

}  // namespace

// Each case stops the game between two tricks, opens the recap in one of three ways, compares
// every slot with the model's trick, then lets the game go on to see the recap close. Seat 0 is
// driven by the computer too, so the game advances without input.
TEST_F(TableFixture, TheLastTrickShowsOnATapWithWhoPlayedEachUntilTheNextCard) {
  enum class Opener { Chip, WinnersPile, AnotherPile };
  struct Case {
    int seats;
    unsigned seed;
    Opener opener;
  };
  const Case cases[] = {{4, 3, Opener::Chip},
                        {4, 7, Opener::WinnersPile},
                        {3, 3, Opener::WinnersPile},
                        {3, 8, Opener::AnotherPile},
                        {4, 5, Opener::AnotherPile}};
  ASSERT_TRUE(Localization::Init()) << Localization::lastError();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seats) + " seats, seed " + std::to_string(c.seed));
    table(c.seats, c.seed, true);
    auto* recap = root().getComponentInChildren<LastTrickPanel>();
    ASSERT_NE(recap, nullptr);
    // Stops at the start of play, before a trick can be complete, to see the chip still hidden;
    // the next wait goes on to the first completed trick.
    ASSERT_TRUE(runUntil([&] { return model().phase() == match::Phase::Play; }));
    EXPECT_FALSE(recap->chip()->activeInHierarchy()) << "no trick is taken yet";
    ASSERT_TRUE(runUntil([&] { return betweenTricks(model()); }));
    game->setHeld(true);  // the computer seats wait: nothing more is played
    settle(1.0);
    const rules::Trick trick = model().roundPlay().lastTrick();
    const int winner = trick.winnerSeat();
    ASSERT_EQ(trick.size(), c.seats);
    EXPECT_TRUE(recap->chip()->activeInHierarchy());
    EXPECT_FALSE(recap->shown());

    switch (c.opener) {
      case Opener::Chip: tap(recap->chip()); break;
      case Opener::WinnersPile: tap(cards()->mTrickTargets[winner]); break;
      case Opener::AnotherPile:
        // The seat after the winner, wrapping round: at three seats, winner 2 gives pile 0. With
        // more than one seat this is never the winner's own pile.
        tap(cards()->mTrickTargets[(winner + 1) % c.seats]);
        EXPECT_FALSE(recap->shown()) << "a pile the last trick did not go to";
        // The wrong pile opened nothing, so the chip opens the recap here and the checks below
        // apply to this case as well.
        tap(recap->chip());
        break;
    }
    ASSERT_TRUE(recap->shown());
    // Goes over every slot, not just the ones in use: at three seats the slots from index 3 up
    // must be inactive, and their contents are not looked at.
    for (int i = 0; i < LastTrickPanel::kMaxCards; ++i) {
      const LastTrickPanel::Slot& slot = recap->slot(i);
      ASSERT_EQ(slot.node->activeInHierarchy(), i < c.seats) << "slot " << i;
      if (i >= c.seats) continue;
      // Slots follow the order of play, not the seat numbers: if seat 2 led, slot 0 holds seat 2's
      // card.
      const int seat = trick.seatAt(i);
      SCOPED_TRACE("played " + std::to_string(i) + " by seat " + std::to_string(seat));
      EXPECT_EQ(slot.card->mCardStr, code(trick.cardAt(i))) << "in playing order";
      EXPECT_TRUE(slot.card->isFaceVisible());
      EXPECT_EQ(slot.name->text(), seat == 0 ? "You" : model().seat(seat).name);
      EXPECT_EQ(slot.mark->activeSelf(), seat == winner) << "the winner's card is marked";
    }

    frames(120);
    EXPECT_TRUE(recap->shown()) << "it stays while no card is played";
    tap(recap->panel()->find("Card"));
    EXPECT_FALSE(recap->shown()) << "a tap on it puts it away";
    tap(recap->chip());
    ASSERT_TRUE(recap->shown());

    // The recorder belongs to the fixture and keeps its plays from case to case, so the next card
    // is told by growth from this size. It is read before the hold is lifted, so that the first
    // new card counts.
    const size_t played = recorder.plays.size();
    game->setHeld(false);
    ASSERT_TRUE(runUntil([&] { return recorder.plays.size() > played; }));
    frames(1);
    EXPECT_FALSE(recap->shown()) << "the next card puts it away";
    EXPECT_TRUE(recap->chip()->activeInHierarchy());
    // The cases share one test, and TearDown runs only after the last of them, so the engine is
    // reset here before the next table is built.
    resetEngine();
  }
}

// Each case resumes a game at a chosen step of the pass cycle. In a passing round the summary is
// compared with the model's passes, then followed through the round into the next deal; in a hold
// round the chip must stay hidden and do nothing when tapped.
TEST_F(TableFixture, ThePassSummaryNamesTheDirectionAndTheCardsUntilTheNextDeal) {
  struct Case {
    int seats, cycleIndex;
    GD_LangCode language;
    const char *passed, *received;  // nullptr: a hold round, nothing to show
  };
  const Case cases[] = {
      {4, 0, GD_LangCode::en, "Passed left", "Received from right"},
      {4, 1, GD_LangCode::de, "Gegeben nach rechts", "Erhalten von links"},
      {4, 2, GD_LangCode::fr, "Passées en face", "Reçues d'en face"},
      {4, 3, GD_LangCode::pt, nullptr, nullptr},
      // At three seats the seat after next is the right-hand neighbour: the second round passes right.
      {3, 0, GD_LangCode::es, "Pasadas a la izquierda", "Recibidas de la derecha"},
      {3, 1, GD_LangCode::it, "Passate a destra", "Ricevute da sinistra"},
      {3, 2, GD_LangCode::en, nullptr, nullptr},
  };
  ASSERT_TRUE(Localization::Init()) << Localization::lastError();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seats) + " seats, cycle step " + std::to_string(c.cycleIndex));
    Localization::SetLanguage(c.language);
    // Has to come before table(): it stores the pass step and the seat count and switches the play
    // type to Resume, which the new table starts from.
    startAtPassIndex(c.cycleIndex, c.seats);
    table(c.seats, 5, true);
    auto* summary = root().getComponentInChildren<PassSummaryPanel>();
    ASSERT_NE(summary, nullptr);
    bool seenBeforeExchange = false;
    // The condition also keeps watch while it waits: a chip seen during the deal or the pass is
    // remembered, even if it is gone again by the time the wait ends.
    ASSERT_TRUE(runUntil([&] {
      if (model().phase() == match::Phase::Deal || model().phase() == match::Phase::Pass)
        seenBeforeExchange = seenBeforeExchange || summary->chip()->activeInHierarchy();
      return c.passed ? summary->chip()->activeInHierarchy() : !recorder.trickWinners.empty();
    }));
    EXPECT_FALSE(seenBeforeExchange) << "nothing to show before the cards change hands";
    if (!c.passed) {
      EXPECT_FALSE(summary->chip()->activeInHierarchy()) << "a hold round passes nothing";
      tap(summary->chip());
      EXPECT_FALSE(summary->shown());
      resetEngine();
      continue;
    }
    // Held at once, so that no play takes a card out of the hands that are searched below.
    game->setHeld(true);
    const int dir = model().passDirection();
    // The local seat gives to one neighbour and receives from another: passing left, the cards go
    // left and come from the right. Straight across at four seats, both are seat 2.
    const int to = rules::PassCycle::getPassPlayer(0, dir, c.seats);
    const int from = rules::PassCycle::passGiver(0, dir, c.seats);
    tap(summary->chip());
    ASSERT_TRUE(summary->shown());
    for (int col = 0; col < 2; ++col) {
      const PassSummaryPanel::Column& column = summary->column(col);
      EXPECT_EQ(column.heading->node()->getComponent<engine::Label>()->text(), col == 0 ? c.passed : c.received);
      std::set<std::string> shown;
      for (Card* card : column.cards) {
        EXPECT_TRUE(card->isFaceVisible());
        shown.insert(card->mCardStr);
      }
      // Column 0 is what seat 0 passed. Column 1 is what it received, which the model keeps as the
      // pass of the seat that gave it.
      EXPECT_EQ(shown, codes(model().passOf(col == 0 ? 0 : from))) << "column " << col;
    }
    // The received cards are in the local hand and the passed ones went on, as the summary says.
    for (rules::Card card : model().passOf(from)) EXPECT_TRUE(model().hand(0).contains(card)) << code(card);
    for (rules::Card card : model().passOf(0)) EXPECT_TRUE(model().hand(to).contains(card)) << code(card);

    const size_t played = recorder.plays.size();
    game->setHeld(false);
    ASSERT_TRUE(runUntil([&] { return recorder.plays.size() > played; }));
    frames(1);
    EXPECT_FALSE(summary->shown()) << "the next card puts it away";
    // Through the whole round the chip stays; the next deal takes it away.
    bool lost = false;
    engine::Time::setTimeScale(50);
    // The saved round is 0, so the first round dealt is 1 and the wait ends once round 2 is dealt.
    // A missing chip is remembered as soon as it is seen, so one that vanishes and returns still
    // fails; the deal phase does not count.
    ASSERT_TRUE(runUntil(
        [&] {
          if (model().round() == 1 && model().phase() != match::Phase::Deal)
            lost = lost || !summary->chip()->activeInHierarchy();
          return model().round() == 2 && game->misDealComplete;
        },
        2000));
    engine::Time::setTimeScale(1);
    EXPECT_FALSE(lost) << "it stays up to the round's end";
    EXPECT_FALSE(summary->chip()->activeInHierarchy()) << "a new deal, a new pass";
    resetEngine();
  }
  Localization::SetLanguage(GD_LangCode::en);
}

TEST_F(TableFixture, OneRecapAtATimeAndEveryHeadingFitsInEveryLanguage) {
  ASSERT_TRUE(Localization::Init()) << Localization::lastError();
  // Step 0 passes left, so this round has a pass to show as well as a last trick; a hold round
  // would never bring up the pass chip.
  startAtPassIndex(0, 4);
  table(4, 3, true);
  auto* last = root().getComponentInChildren<LastTrickPanel>();
  auto* pass = root().getComponentInChildren<PassSummaryPanel>();
  ASSERT_TRUE(runUntil([&] { return betweenTricks(model()) && pass->chip()->activeInHierarchy(); }));
  game->setHeld(true);
  settle();
  // Opened in both orders, since each panel has to close the other.
  tap(last->chip());
  ASSERT_TRUE(last->shown());
  tap(pass->chip());
  EXPECT_TRUE(pass->shown());
  EXPECT_FALSE(last->shown()) << "the two open over the same part of the felt";
  tap(last->chip());
  EXPECT_TRUE(last->shown());
  EXPECT_FALSE(pass->shown());

  // The headings change with the direction: each of their texts in its box, in every language.
  const LKeys headings[] = {LKeys::PASSEDLEFT,       LKeys::PASSEDRIGHT,       LKeys::PASSEDACROSS,
                            LKeys::RECEIVEDFROMLEFT, LKeys::RECEIVEDFROMRIGHT, LKeys::RECEIVEDFROMACROSS};
  // One heading tries all six texts, those for passed cards included, by having its key changed.
  UILocalizedText* heading = pass->column(1).heading;
  auto* label = heading->node()->getComponent<engine::Label>();
  for (int l = 0; l < kLanguageCount; ++l) {
    Localization::SetLanguage(static_cast<GD_LangCode>(l));
    for (LKeys key : headings) {
      heading->setKey(key);
      // Refreshed before measuring, so that the size belongs to this key and language and not to
      // the text before it.
      heading->Refresh();
      engine::Vec2 size = label->preferredSize();
      engine::Rect box = heading->node()->localRect();
      EXPECT_LE(size.x, box.w) << toString(key) << " in " << toString(static_cast<GD_LangCode>(l));
      // The height may run over its box by 2 units; the width gets no such allowance.
      EXPECT_LE(size.y, box.h + 2) << toString(key) << " in " << toString(static_cast<GD_LangCode>(l));
    }
  }
  // Back to English, which the first test's check for "You" depends on.
  Localization::SetLanguage(GD_LangCode::en);
}
