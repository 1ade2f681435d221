// The local player's card through the real table and the engine's input: a tap plays a legal card
// or fills the pass slots, and a refused card shakes back into the hand with its reason as a toast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "engine/Label.h"
#include "match/SavedGame.h"
#include "rules/CardCode.h"
#include "table/Draggable.h"
#include "ui/Dialog.h"
#include "ui/DialogBox.h"
#include "ui/Localization.h"

using namespace hearts;
using engine::Vec2;

namespace {

rules::CardSet cardsOf(const std::string& codes) {
  rules::CardSet set;
  std::istringstream in(codes);
  for (std::string code; in >> code;) set.add(*rules::CardCode::parse(code));
  return set;
}

// What the match holds that a refused card must leave as it was.
std::string snapshot(const match::Match& m) {
  std::string s = std::string(match::phaseName(m.phase())) + " t" + std::to_string(m.turn()) + " trick" +
                  std::to_string(m.trickOnTable().size());
  for (int i = 0; i < m.seatCount(); ++i) s += " " + std::to_string(m.hand(i).mask());
  return s;
}

// The right-hand seat holds the two of clubs and so leads the first trick with it.
const char* const RIGHT_LEADS_CLUBS = "2,c, 3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 9,c, 10,c, j,c, q,c, k,c, k,d,";

class PlayFeedback : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    hearts::Localization::reset();
    ASSERT_TRUE(Localization::Init()) << Localization::lastError();
    Localization::SetLanguage(GD_LangCode::en);
  }
  void TearDown() override {
    TableFixture::TearDown();
    hearts::Localization::reset();
  }

  // The message layer the app's scenes carry, then the table.
  void open(int seats, unsigned seed) {
    engine::Node* layer = root().createChild("Messages");
    layer->setRect(engine::RectTransform::stretch());
    layer->addComponent<DialogBox>();
    table(seats, seed);
  }
  // A table picked up between two tricks: the hands written out for the seats that matter ("" for
  // the others, which take what is left of the deck in order), `size` cards each.
  void openRound(int seats, std::vector<std::string> written, int size, bool firstTrick, int leader) {
    match::Match::Resumed state;
    state.round = 1;
    state.betweenRounds = false;
    state.firstTrick = firstTrick;
    state.leader = leader;
    written.resize(seats);
    rules::CardSet left = rules::CardSet::fullDeck();
    if (seats == 3) left.remove(rules::TWO_OF_DIAMONDS);
    for (int s = 0; s < seats; ++s) left -= state.hands[s] = cardsOf(written[s]);
    for (int s = 0; s < seats; ++s) {
      if (!written[s].empty()) continue;
      const rules::CardSet pool = left;
      for (rules::Card c : pool) {
        if (state.hands[s].count() == size) break;
        state.hands[s].add(c);
        left.remove(c);
      }
    }
    std::vector<match::Seat> places(seats);
    for (int s = 0; s < seats; ++s) places[s].id = s;
    PrefsRecordStore store;
    match::SavedGame::write(match::Match::resumed(places, state), store);
    GameConsts::PLAY_TYPE = PlayType::Resume;
    open(seats, 7);
  }
  // The table waits for the local card, and the hand has come to rest.
  bool handOpen() {
    return std::any_of(me()->mCards.begin(), me()->mCards.end(),
                       [](Card* c) { return c->node()->getComponent<Draggable>()->isDragEnabled(); });
  }
  void awaitLocalTurn() {
    ASSERT_TRUE(runUntil([&] { return game->misDealComplete && model().turn() == 0 && handOpen(); }));
    settle(0.4);
  }
  // A press and release on the strip of the card the next one does not cover.
  void tap(Card* c) {
    Vec2 at = c->node()->worldPosition() + Vec2{-45, -40};
    engine::Input::pointerDown(at);
    engine::Input::pointerUp(at);
    frames(1);
  }
  static Dialog* box() { return DialogBox::mInst()->messageBox(); }
  static bool toastSays(const std::string& text) { return box()->showingToast() && box()->toastText->text() == text; }
  // Runs the refused card's way home, and answers how far it swung off its place sideways.
  float widestSwing(Card* c, Vec2 home) {
    float widest = 0;
    double until = engine::Time::time() + 0.6;
    while (engine::Time::time() < until) {
      frames(1);
      widest = std::max(widest, std::fabs(c->node()->worldPosition().x - home.x));
    }
    return widest;
  }
};

}  // namespace

TEST_F(PlayFeedback, ATapOnALegalCardPlaysItAsADropWould) {
  openRound(4, {"3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 2,h, 3,h, 4,h, 5,h, 6,h, 7,h,"}, 12, false, 0);
  awaitLocalTurn();
  Card* club = me()->findCard("5,c,");
  ASSERT_NE(club, nullptr);
  tap(club);
  ASSERT_FALSE(recorder.plays.empty());
  EXPECT_EQ(recorder.plays.back().seat, 0);
  EXPECT_EQ(recorder.plays.back().card, "5,c,");
  EXPECT_FALSE(model().hand(0).contains(*rules::CardCode::parse("5,c,")));
  settle();
  EXPECT_EQ(me()->findCard("5,c,"), nullptr) << "it leaves the hand as it lands";
  EXPECT_FALSE(box()->showingToast());
}

TEST_F(PlayFeedback, ATapOnARefusedCardShakesItBackAndTheToastSaysWhy) {
  struct Case {
    const char* what;
    int seats;
    std::vector<std::string> hands;
    int size;
    bool firstTrick;
    int leader;
    const char* tapped;
    const char* says;
  };
  const Case cases[] = {
      {"the first lead",
       4,
       {"2,c, 9,c, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 5,h, 6,h, 7,h, 8,h, 9,h,"},
       13,
       true,
       0,
       "9,c,",
       "Lead the two of clubs"},
      {"the first lead at three seats", 3, {""}, 17, true, 0, "3,c,", "Lead the two of clubs"},
      {"off suit holding the suit led",
       4,
       {"a,c, 2,d, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, 2,h,", "", "", RIGHT_LEADS_CLUBS},
       13,
       true,
       3,
       "2,h,",
       "Follow the led suit"},
      {"a heart from a void hand on the first trick",
       4,
       {"2,d, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, 2,h, q,s,", "", "", RIGHT_LEADS_CLUBS},
       13,
       true,
       3,
       "2,h,",
       "No points on the first trick"},
      {"a heart led before hearts are broken",
       4,
       {"3,c, 4,c, 5,c, 6,c, 7,c, 8,c, 2,h, 3,h, 4,h, 5,h, 6,h, 7,h,"},
       12,
       false,
       0,
       "5,h,",
       "Hearts are not broken yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openRound(c.seats, c.hands, c.size, c.firstTrick, c.leader);
    awaitLocalTurn();
    Card* refused = me()->findCard(c.tapped);
    ASSERT_NE(refused, nullptr);
    const Vec2 home = refused->node()->worldPosition();
    const std::string before = snapshot(model());
    const size_t plays = recorder.plays.size();
    tap(refused);
    EXPECT_TRUE(toastSays(c.says)) << box()->toastText->text();
    const float swing = widestSwing(refused, home);
    EXPECT_GT(swing, 2.f) << "it shakes";
    EXPECT_LT(swing, 12.f) << "by a few units only";
    EXPECT_NEAR(refused->node()->worldPosition().x, home.x, 0.5);
    EXPECT_NEAR(refused->node()->worldPosition().y, home.y, 0.5);
    EXPECT_EQ(me()->findCard(c.tapped), refused) << "still in the hand";
    EXPECT_EQ(snapshot(model()), before) << "the match is as it was";
    EXPECT_EQ(recorder.plays.size(), plays);
    EXPECT_EQ(model().turn(), 0) << "and still waits for the local card";
    resetEngine();
  }
}

TEST_F(PlayFeedback, ATriedDragOfARefusedCardGivesTheReasonToo) {
  openRound(4, {"a,c, 2,d, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, 2,h,", "", "", RIGHT_LEADS_CLUBS}, 13,
            true, 3);
  awaitLocalTurn();
  Card* heart = me()->findCard("2,h,");
  ASSERT_NE(heart, nullptr);
  ASSERT_FALSE(heart->node()->getComponent<Draggable>()->isDragEnabled()) << "tinted: it does not lift";
  const std::string before = snapshot(model());
  drag(heart, {640, 300});
  EXPECT_TRUE(toastSays("Follow the led suit")) << box()->toastText->text();
  settle();
  EXPECT_EQ(me()->findCard("2,h,"), heart);
  EXPECT_EQ(snapshot(model()), before);
}

// Out of turn the hand is shut: nothing in it moves, and a tap asks nothing of the match.
TEST_F(PlayFeedback, ATapWhileAnotherSeatIsToPlayDoesNothing) {
  openRound(4, {"a,c, 2,d, 3,d, 4,d, 5,d, 6,d, 7,d, 8,d, 9,d, 10,d, j,d, q,d, 2,h,", "", "", RIGHT_LEADS_CLUBS}, 13,
            true, 3);
  ASSERT_TRUE(runUntil([&] { return game->misDealComplete && model().turn() == 3; }));
  ASSERT_TRUE(recorder.plays.empty()) << "the computer is still thinking";
  const std::string before = snapshot(model());
  tap(me()->findCard("a,c,"));
  EXPECT_FALSE(box()->showingToast());
  EXPECT_TRUE(recorder.plays.empty());
  EXPECT_EQ(snapshot(model()), before);
}

TEST_F(PlayFeedback, TapsInThePassFillTheSlotsFromTheLeftAndATappedSlotGivesItsCardBack) {
  open(4, 6);
  ASSERT_TRUE(runUntil([&] { return passPhase(); }));
  settle();
  auto inSlot = [&](int i) {
    Card* found = nullptr;
    for (auto& ch : cards()->mPassTargets[i]->children())
      if (auto* c = ch->getComponent<Card>()) found = c;
    return found;
  };
  std::vector<Card*> tapped;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(game->mPassButton->activeSelf()) << i << " cards down";
    tapped.push_back(me()->mCards[5]);
    tap(tapped.back());
    settle();
    EXPECT_EQ(inSlot(i), tapped.back()) << "tap " << i;
  }
  EXPECT_EQ(me()->mCards.size(), 10u);
  EXPECT_TRUE(game->mPassButton->activeSelf()) << "three cards down: ready to pass";
  Card* fourth = me()->mCards[5];
  tap(fourth);
  settle();
  EXPECT_EQ(me()->findCard(fourth->mCardStr), fourth) << "no slot is free";
  EXPECT_EQ(cards()->getCardsInPassSlot().size(), 3u);

  // A tap on a card in a slot is the slot's.
  engine::Vec2 at = tapped[1]->node()->worldPosition();
  engine::Input::pointerDown(at);
  engine::Input::pointerUp(at);
  settle();
  EXPECT_EQ(inSlot(1), nullptr);
  EXPECT_EQ(me()->findCard(tapped[1]->mCardStr), tapped[1]);
  EXPECT_FALSE(game->mPassButton->activeSelf());
  EXPECT_FALSE(box()->showingToast());
}
