// The how-to-play window's hand-arranging demonstration, step by step in game time: the three of
// clubs joins the clubs at child position 2, the five of hearts the hearts at 6, the hand goes
// back to its dealt order and it all starts again; hidden, it stops.
#include <gtest/gtest.h>

#include <cmath>

#include "HudFixture.h"
#include "engine/Label.h"
#include "game/Card.h"
#include "table/hud/HandArrangeDemo.h"
#include "ui/UIWindow.h"

using namespace hearts;
using engine::Node;

namespace {

class HandArrangeDemoTest : public HudFixture {
 protected:
  static HandArrangeDemo* demo() {
    engine::Node* r = engine::Scenes::root("GameSceneHUD");
    return r ? r->getComponentInChildren<HandArrangeDemo>() : nullptr;
  }
  static Node* clubs() { return demo()->mover(0); }
  static Node* hearts() { return demo()->mover(1); }
  static float x(Node* n) { return n->localPosition().x; }
  static float slot(int i) { return HandArrangeDemo::kOffset + HandArrangeDemo::kStep * static_cast<float>(i); }

  // Opens the window from the pause screen, as the player does, and returns the game time at which
  // the demonstration began.
  double openWindow() {
    if (!hud()->gamePaused) {
      hud()->TogglePauseScreen();
      run(1.0);
    }
    tap(hud()->GetScreen(UIScreens::PauseScreen)->node()->findDeep("Card/HowToPlay"));
    EXPECT_TRUE(runUntil([&] { return demo()->running(); }, 2));
    return demo()->startedAt();
  }
  static void runTo(double t) {
    while (engine::Time::time() + 1e-9 < t) frames(1);
  }
  static bool aligned() {
    const Node* row = demo()->node();
    for (size_t i = 0; i < row->childCount(); ++i)
      if (std::fabs(x(row->child(i)) - slot(static_cast<int>(i))) > 0.01f) return false;
    return true;
  }
  static bool inCardListOrder() {
    for (size_t i = 0; i < demo()->cards().size(); ++i)
      if (demo()->node()->child(i) != demo()->cards()[i]) return false;
    return true;
  }
};

TEST_F(HandArrangeDemoTest, TheRowHoldsRealCardsAndNothingElse) {
  open(4, 3, false);
  run(1.0);
  ASSERT_NE(demo(), nullptr);
  const Node* row = demo()->node();
  ASSERT_EQ(row->childCount(), HandArrangeDemo::kHand.size());
  for (size_t i = 0; i < row->childCount(); ++i) {
    auto* card = row->child(i)->getComponent<Card>();
    ASSERT_NE(card, nullptr) << "child " << i;
    EXPECT_EQ(card->mCardStr, HandArrangeDemo::kHand[i]);
    EXPECT_TRUE(card->isFaceVisible());
    EXPECT_LT(row->child(i)->localScale().x, 1.f) << "a small hand";
  }
  EXPECT_EQ(clubs()->getComponent<Card>()->mCardStr, "3,c,");
  EXPECT_EQ(hearts()->getComponent<Card>()->mCardStr, "5,h,");
  EXPECT_FALSE(demo()->node()->activeInHierarchy()) << "only in the how-to-play window";
  openWindow();
  EXPECT_NE(hud()->howToPlayText->text().find("Pass"), std::string::npos) << "the text stays beside the hand";
  EXPECT_TRUE(hud()->howToPlayText->node()->activeInHierarchy());
}

TEST_F(HandArrangeDemoTest, EachCardJoinsItsSuitOnCueAndTheDemonstrationRepeats) {
  open(4, 3, false);
  run(1.0);
  const double t0 = openWindow();
  struct Moment {
    double at;
    int clubsAt, heartsAt;  // child positions
    bool pointer0, pointer1, set1, set2;
    bool aligned;
  };
  // clang-format off
  const Moment moments[] = {
      {1.90,  8,  2, false, false, false, false, true},   // the hand as dealt
      {2.05, 11,  2, true,  false, false, false, false},  // the three of clubs is taken up
      {3.55, 11,  2, true,  false, false, false, false},  // ... and is still on its way
      {3.65,  2,  3, false, false, true,  false, false},  // in beside the clubs
      {4.45,  2,  3, false, false, true,  false, true},
      {4.55,  2, 11, false, true,  true,  false, false},  // the five of hearts is taken up
      {5.95,  2, 11, false, true,  true,  false, false},
      {6.05,  2,  6, false, false, true,  true,  false},  // in beside the hearts
      {6.95,  2,  6, false, false, true,  true,  true},
      {7.05,  8,  2, false, false, false, false, false},  // back to the dealt order
      {10.95, 8,  2, false, false, false, false, true},
      {11.05, 11, 2, true,  false, false, false, false},  // two seconds on, the same again
      {12.65, 2,  3, false, false, true,  false, false},
      {14.55, 2, 11, false, true,  true,  false, false},
      {15.05, 2,  6, false, false, true,  true,  false},
      {16.05, 8,  2, false, false, false, false, false},
  };
  // clang-format on
  for (const Moment& m : moments) {
    runTo(t0 + m.at);
    SCOPED_TRACE("at " + std::to_string(m.at) + " s");
    EXPECT_EQ(clubs()->siblingIndex(), m.clubsAt);
    EXPECT_EQ(hearts()->siblingIndex(), m.heartsAt);
    EXPECT_EQ(demo()->pointer(0)->activeSelf(), m.pointer0);
    EXPECT_EQ(demo()->pointer(1)->activeSelf(), m.pointer1);
    EXPECT_EQ(demo()->colourSet(0)->activeSelf(), m.set1);
    EXPECT_EQ(demo()->colourSet(1)->activeSelf(), m.set2);
    if (m.aligned) {
      EXPECT_TRUE(aligned()) << "every child i at x = 50 i + 10";
    }
    EXPECT_EQ(demo()->node()->childCount(), HandArrangeDemo::kHand.size());
  }
}

TEST_F(HandArrangeDemoTest, ACardSlidesToTheXOfItsTargetChildBeforeItIsPutThere) {
  open(4, 3, false);
  run(1.0);
  const double t0 = openWindow();
  struct Slide {
    Node* (*card)();
    double start, end;  // when the slide begins and ends, after its delay
    float from, to;
  };
  // The clubs' target, child 2, is still where it was dealt (x = 110); the hearts' target, child 5,
  // is the card that stood at position 6 (x = 310) before the five was taken up.
  const Slide slides[] = {{&clubs, 2.8, 3.6, slot(8), slot(2)}, {&hearts, 5.2, 6.0, slot(3), slot(6)}};
  for (const Slide& s : slides) {
    SCOPED_TRACE(s.start);
    runTo(t0 + s.start - 0.05);
    EXPECT_NEAR(x(s.card()), s.from, 0.01f) << "the delay holds it where it was";
    runTo(t0 + (s.start + s.end) / 2);
    EXPECT_LT(std::min(s.from, s.to), x(s.card()));
    EXPECT_GT(std::max(s.from, s.to), x(s.card())) << "half way";
    runTo(t0 + s.end + 0.02);
    EXPECT_NEAR(x(s.card()), s.to, 0.5f);
    runTo(t0 + s.end + HandArrangeDemo::kAlignSeconds + 0.05);
    EXPECT_TRUE(aligned());
  }
  runTo(t0 + HandArrangeDemo::kRestoreAt + HandArrangeDemo::kAlignSeconds + 0.05);
  EXPECT_TRUE(inCardListOrder());
  EXPECT_TRUE(aligned());
}

TEST_F(HandArrangeDemoTest, HiddenItStopsAndShownAgainItSettlesAndStartsOver) {
  open(4, 3, false);
  run(1.0);
  double t0 = openWindow();
  runTo(t0 + 3.0);
  ASSERT_EQ(clubs()->siblingIndex(), 11);
  back();  // closes the window, the pause screen stays
  run(0.8);
  ASSERT_FALSE(hud()->GetWindow(UIWindows::HowToPlayWindow)->IsActive());
  ASSERT_TRUE(hud()->gamePaused);
  // What was under way ends in the dealt order, and nothing comes after it.
  runTo(t0 + HandArrangeDemo::kRestoreAt + 0.05);
  EXPECT_FALSE(demo()->running());
  for (double at : {9.5, 11.5, 14.0, 20.0, 40.0}) {
    runTo(t0 + at);
    EXPECT_TRUE(inCardListOrder()) << "at " << at << " s";
    EXPECT_FALSE(demo()->pointer(0)->activeSelf()) << "at " << at << " s";
    EXPECT_FALSE(demo()->colourSet(0)->activeSelf()) << "at " << at << " s";
  }

  // Shown again, every card slides to its place from wherever it is, in the order it is in: here
  // with the three of clubs moved to the front, out of the card list's order.
  const Node* row = demo()->node();
  clubs()->setSiblingIndex(0);
  std::vector<const Node*> order;
  for (size_t i = 0; i < row->childCount(); ++i) {
    order.push_back(row->child(i));
    row->child(i)->setLocalPosition({0, 0});
  }
  hud()->ShowHowToPlayWindow();
  ASSERT_TRUE(runUntil([&] { return demo()->isActiveAndEnabled(); }, 2));
  ASSERT_TRUE(demo()->running());
  const double shown = demo()->startedAt();
  EXPECT_NEAR(shown, engine::Time::time(), 1e-9) << "started as it came into view";
  runTo(shown + HandArrangeDemo::kAlignSeconds / 2);
  EXPECT_GT(x(row->child(11)), 0.f);
  EXPECT_LT(x(row->child(11)), slot(11)) << "sliding, not jumped";
  runTo(shown + HandArrangeDemo::kAlignSeconds + 0.05);
  EXPECT_TRUE(aligned());
  for (size_t i = 0; i < row->childCount(); ++i) EXPECT_EQ(row->child(i), order[i]) << "child " << i;
  runTo(shown + 2.05);
  EXPECT_EQ(clubs()->siblingIndex(), 11) << "the demonstration starts over";
  runTo(shown + 3.65);
  EXPECT_EQ(clubs()->siblingIndex(), 2);
}

}  // namespace
