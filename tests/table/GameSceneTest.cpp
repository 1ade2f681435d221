/*
 * Plays hearts rounds on a real table scene, from the deal through the pass and the tricks to the
 * end of a game, and checks what the seats, the cards and the match hold at each stage. A test
 * opens a table for a seat count, mostly with a chosen seed, and lets the engine run until a
 * condition comes true. It then acts as the local player by dragging cards or calling the scene's
 * handlers, and waits again for flights to end before it reads positions or hand sizes. The
 * expectations compare three views of the same game: the scene's players, the match model, and the
 * recorder's list of plays and points. Settings such as the play type, the language and the place
 * in the pass cycle have to be in place before the table opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "TableFixture.h"
#include "backend/PlayerPreference.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/Localization.h"
#include "table/Profile.h"
#include "game/CardComparers.h"
#include "table/Draggable.h"
#include "TableMatch.h"

using namespace hearts;
using engine::Time;

namespace {
// One drop point serves all three passed cards, because the slot a card takes depends on which are
// free and not on where over the slots it was let go.
constexpr engine::Vec2 kSlot{640, 320};
bool holds(const Player* p, const std::string& code) { return p->findCard(code) != nullptr; }

// A drawable's box on screen: its local rectangle through the node's world transform.
engine::Rect screenBox(const engine::Node* n, engine::Rect local) {
  // All four corners are transformed because the node may be turned. For a square at 45 degrees,
  // two opposite corners can share the same x, and a box made from them alone would have no width.
  engine::Affine m = n->worldMatrix();
  engine::Vec2 corners[4] = {m.apply(local.min()), m.apply({local.x + local.w, local.y}),
                             m.apply({local.x, local.y + local.h}), m.apply(local.min() + local.size())};
  engine::Vec2 lo = corners[0], hi = corners[0];
  for (auto c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
bool overlap(engine::Rect a, engine::Rect b) {
  // The comparisons are strict, so boxes that only share an edge do not overlap: with a spanning 0
  // to 10 and b 10 to 20 in x, the test 10 < 10 fails.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

// Whatever picture the player chose, no computer seat shows it too.
TEST_F(TableFixture, NoComputerSeatWearsThePlayersPicture) {
  table(4);
  frames(1);
  const int pictures = static_cast<int>(GameConsts::guestAvatarNames.size());
  // More pictures than seats, so that no clash can be put down to a shortage.
  ASSERT_GT(pictures, 4);
  for (int mine = 0; mine < pictures; ++mine) {
    // Several seeds for each picture, so that one lucky seating cannot hide a clash.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE("picture " + std::to_string(mine) + ", seed " + std::to_string(seed));
      resetEngine();
      // The choice goes in after the reset and before the new table opens, so that the local seat
      // is built with it.
      PlayerPreference::setAvatarIndex(mine);
      table(4, seed);
      frames(1);
      ASSERT_EQ(game->mPlayers.size(), 4u);
      EXPECT_EQ(me()->mGuestProfID, mine);
      for (int i = 1; i < 4; ++i) EXPECT_NE(game->mPlayers[i]->mGuestProfID, mine) << "seat " << i;
    }
  }
}

TEST_F(TableFixture, OfflineSeatsAreOneHumanAndDistinctComputers) {
  table(4);
  frames(1);
  ASSERT_EQ(game->mPlayers.size(), 4u);
  EXPECT_EQ(game->driverKind(0), SeatDriver::Kind::Local);
  // A set drops duplicates, so three entries for three computers means that no two share a name.
  std::set<std::string> names;
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(game->driverKind(i), SeatDriver::Kind::Computer);
    names.insert(game->mPlayers[i]->mName);
  }
  EXPECT_EQ(names.size(), 3u);
  ASSERT_TRUE(runUntil([&] { return passPhase(); }));
  for (auto* p : game->mPlayers) EXPECT_EQ(p->mCards.size(), 13u);
}

TEST_F(TableFixture, FirstLeadIsTheTwoOfClubsHolderAfterThePass) {
  table(4, 21);
  ASSERT_TRUE(runUntil([&] { return passPhase(); }));
  for (int i = 0; i < 3; ++i) {
    // Each drop takes the front card out of the hand, so index 0 is a different card on the next
    // pass of the loop. Settling first lets the flight end before the hand is read again.
    drag(me()->mCards[0], kSlot);
    settle();
  }
  ASSERT_EQ(cards()->getCardsInPassSlot().size(), 3u);
  ASSERT_TRUE(game->mPassButton->activeSelf());
  game->onPass();
  ASSERT_TRUE(runUntil([&] { return !recorder.plays.empty(); }));
  settle();  // the card leaves the hand when its flight ends
  const Player* holder = nullptr;
  EXPECT_TRUE(game->mIsPassComplete);
  EXPECT_EQ(recorder.plays[0].card, "2,c,");
  // Whoever played it held it after the exchange, not necessarily before.
  holder = game->mPlayers[recorder.plays[0].seat];
  // The first card of the trick on the table belongs to the seat that led it.
  EXPECT_EQ(model().trickOnTable().seatAt(0), holder->mSeatID);
  // The leader holds 12 cards and the one just played makes up the 13th. The others must still
  // hold 13, so this has to be read before a second seat's card leaves its hand.
  for (auto* p : game->mPlayers) EXPECT_EQ(p->mCards.size() + (p == holder ? 1u : 0u), 13u);
}

TEST_F(TableFixture, ThePassPromptNamesThisRoundsReceiverInThePlayersLanguage) {
  struct Case {
    int seats, cycleIndex;
    GD_LangCode language;
    const char* prompt;
  };
  // The second number is the step in the pass cycle: at four seats 0 is left, 1 right and 2
  // across. The three-seat case shows that step 1 names the right-hand neighbour there too.
  const Case cases[] = {
      {4, 0, GD_LangCode::en, "Pass three cards: Left"},
      {4, 1, GD_LangCode::de, "Gib drei Karten weiter: Rechts"},
      {4, 2, GD_LangCode::fr, "Passez trois cartes : En face"},
      {3, 1, GD_LangCode::es, "Pasa tres cartas: Derecha"},  // the right-hand neighbour
  };
  ASSERT_TRUE(Localization::Init()) << Localization::lastError();
  for (const Case& c : cases) {
    Localization::SetLanguage(c.language);
    // Both the language and the cycle step are set before the table opens, as the prompt is made
    // for the round that table starts.
    startAtPassIndex(c.cycleIndex, c.seats);
    table(c.seats, 5);
    ASSERT_TRUE(runUntil([&] { return passPhase(); })) << c.prompt;
    EXPECT_EQ(game->mPassText->text(), c.prompt);
    resetEngine();
  }
  // The language is shared state that outlives this table, so it goes back to English for whatever
  // test runs next.
  Localization::SetLanguage(GD_LangCode::en);
}

TEST_F(TableFixture, HoldRoundGoesStraightFromTheDealToTheFirstTurn) {
  startAtPassIndex(3, 4);  // the fourth step of the cycle: hold
  table(4, 3);
  ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }));
  EXPECT_FALSE(passPhase());
  // Nobody passes in a hold round, yet the model and the players must count the pass as done, or
  // play would wait for it.
  EXPECT_TRUE(model().hasPassed(0));
  for (auto* p : game->mPlayers) EXPECT_TRUE(p->mIsPassOver);
  // The turn light comes on at the two of clubs' seat within the lead delay.
  auto lit = [&] {
    return std::any_of(game->mPlayers.begin(), game->mPlayers.end(), [](Player* p) { return p->mProfile->selected(); });
  };
  ASSERT_TRUE(runUntil(lit, 1.0));
  EXPECT_TRUE(holds(game->mPlayers[model().turn()], "2,c,"));
}

TEST_F(TableFixture, ThreeSeatsDeal17AndPlayWrapsFromSeatTwoToSeatZero) {
  table(3, 8, true);
  ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }));
  // Three hands of 17 make 51 cards, one short of the full deck.
  for (auto* p : game->mPlayers) EXPECT_EQ(p->mCards.size(), 17u);
  // Several tricks are needed because a trick led by seat 0 runs 0, 1, 2 and does not wrap; only a
  // lead from seat 1 or 2 puts seat 0 after seat 2.
  ASSERT_TRUE(runUntil([&] { return recorder.trickWinners.size() >= 6; }, 300));
  bool wrapped = false;
  for (size_t i = 1; i < recorder.plays.size(); ++i) {
    const auto &a = recorder.plays[i - 1], &b = recorder.plays[i];
    // Neighbouring plays from different tricks are skipped, since the next leader is the winner of
    // the last trick and not the next seat round.
    if (a.trick != b.trick) continue;
    EXPECT_EQ(b.seat, (a.seat + 1) % 3) << "play " << i;
    wrapped = wrapped || (a.seat == 2 && b.seat == 0);
  }
  // Without this the test could pass on tricks that all began at seat 0, with the wrap itself
  // untried.
  EXPECT_TRUE(wrapped);
}

TEST_F(TableFixture, CardDroppedOnTheHandGoesBackToItsPlace) {
  table(4, 5);
  ASSERT_TRUE(runUntil([&] { return passPhase(); }));
  settle();
  Card* c = me()->mCards[4];
  // Taken after settling, so that it is the card's resting place and not a point on its flight
  // from the deck.
  engine::Vec2 home = c->node()->worldPosition();
  drag(c, home + engine::Vec2{30, -20});  // still inside the hand's zone
  settle();
  EXPECT_EQ(me()->mCards.size(), 13u);
  EXPECT_EQ(me()->mCards[4], c) << "back in sorted order";
  EXPECT_NEAR(c->node()->worldPosition().x, home.x, 0.5);
  EXPECT_NEAR(c->node()->worldPosition().y, home.y, 0.5);
  EXPECT_TRUE(cards()->getCardsInPassSlot().empty());
}

TEST_F(TableFixture, AFourthCardFindsNoSlotAndATappedSlotGivesItsCardBack) {
  table(4, 6);
  ASSERT_TRUE(runUntil([&] { return passPhase(); }));
  std::vector<Card*> passed;
  for (int i = 0; i < 3; ++i) {
    passed.push_back(me()->mCards[0]);
    drag(me()->mCards[0], kSlot);
    settle();
  }
  // The first card lands in the last free slot.
  EXPECT_EQ(cards()->mPassTargets[2]->child(1)->getComponent<Card>(), passed[0]);
  // Child 0 is the slot's own, so a card lying in the slot is child 1. The slots fill from index 2
  // down to 0, which puts the third card here.
  EXPECT_EQ(cards()->mPassTargets[0]->child(1)->getComponent<Card>(), passed[2]);
  Card* fourth = me()->mCards[0];
  drag(fourth, kSlot);
  settle();
  // 13 cards less the three in the slots: the fourth is back in the hand.
  EXPECT_EQ(me()->mCards.size(), 10u);
  EXPECT_NE(std::find(me()->mCards.begin(), me()->mCards.end(), fourth), me()->mCards.end());
  EXPECT_EQ(cards()->getCardsInPassSlot().size(), 3u);

  cards()->onPassSlotClicked(1);
  settle();
  EXPECT_EQ(me()->mCards.size(), 11u);
  EXPECT_FALSE(game->mPassButton->activeSelf()) << "the pass button goes until three cards lie there again";
  // The returned card has to be put in at its sorted place, not added at the end.
  EXPECT_TRUE(std::is_sorted(me()->mCards.begin(), me()->mCards.end(), handOrder));
  cards()->onPassSlotClicked(1);  // now empty: nothing happens
  EXPECT_EQ(me()->mCards.size(), 11u);
}

TEST_F(TableFixture, TintedCardsCannotBeDraggedOnTheLocalTurn) {
  startAtPassIndex(3, 4);  // hold: straight to the tricks
  table(4, 9);
  // The local seat's first turn with at least one card switched off.
  ASSERT_TRUE(runUntil(
      [&] {
        if (model().turn() != 0 || !game->misDealComplete) return false;
        // Despite its name, isHighlighted is true for a card that is switched off, and false for
        // one that may be played.
        return std::any_of(me()->mCards.begin(), me()->mCards.end(), [](Card* c) { return c->isHighlighted(); });
      },
      120));
  settle(0.4);
  // The search can be dereferenced without a check because the wait above ended on a hand with
  // such a card in it.
  Card* tinted = *std::find_if(me()->mCards.begin(), me()->mCards.end(), [](Card* c) { return c->isHighlighted(); });
  EXPECT_FALSE(tinted->node()->getComponent<Draggable>()->isDragEnabled());
  engine::Vec2 home = tinted->node()->worldPosition();
  size_t played = recorder.plays.size();
  drag(tinted, {640, 300});
  settle();
  EXPECT_EQ(recorder.plays.size(), played);
  EXPECT_NE(me()->findCard(tinted->mCardStr), nullptr);
  EXPECT_NEAR(tinted->node()->worldPosition().y, home.y, 0.5);
  // A legal card dragged out of the hand is played at once.
  Card* legal = *std::find_if(me()->mCards.begin(), me()->mCards.end(), [](Card* c) { return !c->isHighlighted(); });
  drag(legal, {640, 300});
  // Checked with no settling in between: the play is recorded on the drop, while the card may
  // still be flying.
  EXPECT_EQ(recorder.plays.size(), played + 1);
  EXPECT_EQ(recorder.plays.back().card, legal->mCardStr);
}

TEST_F(TableFixture, TheMoonGivesZeroToTheShooterAnd26ToEveryoneElse) {
  table(4);
  frames(1);
  // Points taken in the round against points scored. Taking 26 scores 0 and gives the other three
  // 26 each, while 25 and 1 stay as they are, one point short of a moon.
  struct Case {
    std::vector<int> taken, points;
    bool moon;
  } cases[] = {{{26, 0, 0, 0}, {0, 26, 26, 26}, true},
               {{0, 0, 26, 0}, {26, 26, 0, 26}, true},
               {{25, 1, 0, 0}, {25, 1, 0, 0}, false}};
  // The seats are copied out first, because each case below replaces the match they come from.
  std::vector<match::Seat> seats;
  for (int s = 0; s < 4; ++s) seats.push_back(model().seat(s));
  for (const auto& c : cases) {
    fixtures::putMatch(*game, std::make_unique<match::Match>(
                                  fixtures::lastTrick(seats, {c.taken[0], c.taken[1], c.taken[2], c.taken[3]})));
    fixtures::finishRound(*game->mMatch);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(model().roundHistory(i).back(), c.points[i]);
      // Each case starts from a new match, so the total is this one round's points and nothing
      // carries over from the case before.
      EXPECT_EQ(model().total(i), c.points[i]);
    }
    EXPECT_EQ(game->getShootTheMoonPlayer() != nullptr, c.moon);
  }
}

TEST_F(TableFixture, AWholeGameEndsAtOneHundredWithTheLowestTotalsWinning) {
  table(4, 12, true);
  bool over = false;
  auto sub = GameScene::onGameOver().subscribe([&] { over = true; });
  Time::setTimeScale(50);
  ASSERT_TRUE(runUntil([&] { return over; }, 60000));
  // The starting values lie outside what totals can reach: a seat still under 100 gains at most 26
  // in a round, so it ends at 125 or less.
  int lowest = 1000, highest = 0;
  for (int s = 0; s < model().seatCount(); ++s) {
    lowest = std::min(lowest, model().total(s));
    highest = std::max(highest, model().total(s));
  }
  EXPECT_GE(highest, 100);
  for (auto* w : game->getWinners()) EXPECT_EQ(model().total(w->mSeatID), lowest);
  for (const auto& r : recorder.roundPoints) {
    int sum = 0;
    for (int p : r) sum += p;
    // Thirteen hearts and the queen of spades make 26. A moon at four seats gives 26 to each of
    // three, which is 78.
    EXPECT_TRUE(sum == 26 || sum == 78) << "a round hands out 26 points, or 78 after a moon";
  }
}

TEST_F(TableFixture, NoSeatWidgetLiesUnderAnyHandOnceDealt) {
  struct Case {
    const char* name;
    int seats;
    int builtFor;  // the seat count the table was opened with; a resumed game brings its own
  };
  for (const Case& c : {Case{"four seats", 4, 4}, Case{"three seats", 3, 3},
                        Case{"three-seat game resumed on a table opened for four", 3, 4},
                        Case{"four-seat game resumed on a table opened for three", 4, 3}}) {
    SCOPED_TRACE(c.name);
    if (game) {
      // The table of the case before has to go before another opens, and the frame after it lets
      // the destruction take effect.
      root().find("Table")->destroy();
      frames(1);
    }
    // The play type is shared, and a resumed case leaves it at Resume, so each case sets it back
    // before dealing afresh.
    GameConsts::PLAY_TYPE = PlayType::New;
    table(c.seats, 31, true);
    if (c.builtFor != c.seats) {
      // Saved only between tricks, with no card lying on the table, and early enough that the
      // hands are still nearly full.
      ASSERT_TRUE(runUntil([&] { return model().trickNumber() == 3 && game->mTrickList.empty(); }, 600));
      game->saveGame();
      root().find("Table")->destroy();
      frames(1);
      GameConsts::PLAY_TYPE = PlayType::Resume;
      table(c.builtFor, 31, true);
      ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 30));
      // The seat count must come from the saved game and not from the count the table was opened
      // with.
      ASSERT_EQ(game->mPlayers.size(), static_cast<size_t>(c.seats));
    } else {
      ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 60));
    }
    // Fresh, the whole hand; resumed a trick or two in, still nearly all of it.
    const size_t dealt = c.seats == 3 ? 17u : 13u;
    struct CardBox {
      std::string code;
      size_t seat;
      engine::Rect box;
    };
    // The boxes of all hands are gathered before any widget is looked at, so that each widget is
    // held against its neighbours' cards as well as its own.
    std::vector<CardBox> cardBoxes;
    for (size_t s = 0; s < game->mPlayers.size(); ++s) {
      const Player* p = game->mPlayers[s];
      ASSERT_LE(p->mCards.size(), dealt);
      // Up to two cards may be gone: 11 to 13 at four seats, 15 to 17 at three.
      ASSERT_GE(p->mCards.size() + 2, dealt);
      for (Card* card : p->mCards) {
        // Only the side that shows is measured, since that is what would cover a widget.
        engine::Node* shown = card->isFaceVisible() ? card->view.face : card->view.back;
        cardBoxes.push_back({card->mCardStr, s, screenBox(shown, shown->getComponent<engine::Sprite>()->drawRect())});
      }
    }
    for (size_t s = 0; s < game->mPlayers.size(); ++s) {
      engine::Node* widget = game->mPlayers[s]->mProfile->node();
      ASSERT_TRUE(widget->find("Bet")->activeInHierarchy()) << "seat " << s << ": the first round shows the stake";
      // Everything the widget draws: ring, avatar, name plate, stake badge, and the score badge beside it.
      std::vector<engine::Panel*> panels;
      widget->getComponentsInChildren(panels);
      std::vector<engine::Sprite*> sprites;
      widget->getComponentsInChildren(sprites);
      std::vector<std::pair<std::string, engine::Rect>> boxes;
      for (auto* panel : panels)
        if (panel->node()->activeInHierarchy())
          boxes.push_back({panel->node()->name(), screenBox(panel->node(), panel->drawRect())});
      for (auto* sprite : sprites)
        if (sprite->node()->activeInHierarchy())
          boxes.push_back({sprite->node()->name(), screenBox(sprite->node(), sprite->drawRect())});
      // The score badge is not under the profile's node, so the searches above miss it and it is
      // added by hand.
      engine::Node* score = game->mPlayerScores[s]->node();
      ASSERT_TRUE(score->activeInHierarchy());
      boxes.push_back({"Score", screenBox(score, score->getComponent<engine::Panel>()->drawRect())});
      // Guards against an empty or short list, which would let the overlap checks below pass
      // without testing much.
      ASSERT_GE(boxes.size(), 5u) << "ring, avatar, name plate, stake and score";
      for (const auto& [part, box] : boxes) {
        SCOPED_TRACE("seat " + std::to_string(s) + " " + part);
        EXPECT_TRUE(box.x >= 0 && box.x + box.w <= 1280 && box.y + box.h <= 720) << "on screen";
        // This also bounds the box at the top, which the line above leaves out.
        EXPECT_GE(box.y, 90) << "below the HUD's bar";
        for (const CardBox& card : cardBoxes) {
          EXPECT_FALSE(overlap(box, card.box)) << card.code << " covers it at " << box.x << "," << box.y;
        }
      }
    }
  }
}

TEST_F(TableFixture, EveryDealtCardLeavesFromTheDeck) {
  table(4, 12, true);
  const engine::Vec2 deck = game->mDeckStack->worldPosition();
  // The first frame a card shows, it has barely left the deck on its way to its row, whichever seat
  // it goes to.
  std::set<Card*> seen;
  int checked = 0;
  // The checks sit inside the condition so that they run while the deal is under way; afterwards
  // the cards are already in their rows.
  ASSERT_TRUE(runUntil([&] {
    for (Player* p : game->mPlayers)
      for (Card* c : p->mCards) {
        // A hidden card is skipped before it is put in the set, so a card enters it when first
        // found showing. After that the insert fails and the card is not measured again.
        if (!c->node()->activeInHierarchy() || !seen.insert(c).second) continue;
        engine::Vec2 at = c->node()->worldPosition();
        engine::Vec2 to = c->node()->parent()->worldPosition();
        auto dist = [](engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
        // The limit grows with the way to go: for a row 400 units from the deck, the card must
        // first show within 100 of it.
        EXPECT_LT(dist(at, deck), 0.25f * dist(to, deck))
            << c->mCardStr << " to seat " << p->mSeatID << " first shows at " << at.x << "," << at.y;
        ++checked;
      }
    return game->misDealComplete;
  }));
  // Four hands of 13, each card measured once. A smaller number would mean that some card was not
  // seen during the deal.
  EXPECT_EQ(checked, 52);
}
