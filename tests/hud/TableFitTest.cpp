// The table at every shipped window: each seat, the whole hand, every pile, the trick and the HUD
// on the screen and apart; a live resize lays it out once; a window outside the landscape range
// shows the game letterboxed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/Label.h"
#include "engine/NullRenderer.h"
#include "engine/Sprite.h"
#include "game/CardTheme.h"
#include "game/Card.h"
#include "table/CardManager.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/TableFit.h"
#include "table/TableLayout.h"

using namespace hearts;
using engine::Rect;
using engine::Vec2;

namespace {

Rect unite(const Rect& a, const Rect& b) {
  if (b.w <= 0 || b.h <= 0) return a;
  if (a.w <= 0 || a.h <= 0) return b;
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect toScreen(const engine::Affine& m, const Rect& r) {
  Vec2 c[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
               m.apply({r.x + r.w, r.y + r.h})};
  Rect out{c[0].x, c[0].y, 0, 0};
  for (Vec2 p : c) out = unite(out, {p.x, p.y, 0.001f, 0.001f});
  return out;
}

// Where a node and everything under it draws, in screen pixels.
Rect drawn(engine::Node* n) {
  Rect out{};
  // The soft shadow under a card fades out past its edge; the card is what must be seen.
  if (!n->activeSelf() || n->name() == "Shadow") return out;
  engine::Affine m = n->worldMatrix();
  if (auto* p = n->getComponent<engine::Panel>(); p && p->color.a > 0) out = unite(out, toScreen(m, p->drawRect()));
  if (auto* s = n->getComponent<engine::Sprite>()) out = unite(out, toScreen(m, s->drawRect()));
  for (size_t i = 0; i < n->childCount(); ++i) out = unite(out, drawn(n->child(i)));
  return out;
}

bool overlap(const Rect& a, const Rect& b) {
  // A pixel of anti-aliased edge may touch; more than that is two things on one spot.
  constexpr float kTouch = 1.f;
  return a.x + kTouch < b.x + b.w && b.x + kTouch < a.x + a.w && a.y + kTouch < b.y + b.h && b.y + kTouch < a.y + a.h;
}

std::string str(const Rect& r) {
  return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
         std::to_string(int(r.h)) + ")";
}

struct Item {
  std::string name;
  Rect at;
};

class TableFitTest : public HudFixture {
 protected:
  void screen(Vec2 size) { engine::App::setRenderer(std::make_unique<engine::NullRenderer>(size)); }

  // Everything the player must see at once, by what it is.
  std::vector<Item> items() {
    std::vector<Item> out;
    GameScene* g = game();
    const int seats = g->match().seatCount();
    for (int s = 0; s < seats; ++s) {
      // A seat's parts each, since together they make no rectangle.
      engine::Node* seat = g->mPlayerProfiles[s]->node();
      for (const char* part : {"Frame", "NamePlate", "Bet"})
        out.push_back({std::string("seat ") + part + " " + std::to_string(s), drawn(seat->find(part))});
      out.push_back({"seat score " + std::to_string(s), drawn(g->mPlayerScores[s]->node())});
      // A pile's place, with or without cards on it yet.
      Vec2 pile = g->mCardsManager->mTrickTargets[s]->worldPosition();
      Vec2 half = CardTheme::kCardSize * (layout::kPileScale / 2) * g->mCardsManager->mTrickTargets[s]->worldScale().x;
      out.push_back({"pile " + std::to_string(s), {pile.x - half.x, pile.y - half.y, half.x * 2, half.y * 2}});
    }
    Rect hand{};
    for (Card* c : g->mPlayers[0]->mCards) hand = unite(hand, drawn(c->node()));
    out.push_back({"hand", hand});
    // The trick's cards lie over each other on purpose; each must clear everything else.
    for (Card* c : g->mTrickList) out.push_back({"trick " + c->mCardStr, drawn(c->node())});
    engine::Node* bar = engine::Scenes::root("GameSceneHUD")->findDeep("Canvas/GameplayScreen");
    if (!bar) bar = findNamed(engine::Scenes::root("GameSceneHUD"), "GameplayScreen");
    for (const char* plate : {"Round", "Pot", "Coins", "Points", "Pause"})
      if (engine::Node* n = bar ? findNamed(bar, plate) : nullptr)
        out.push_back({std::string("HUD ") + plate, drawn(n)});
    return out;
  }
  static engine::Node* findNamed(engine::Node* n, const std::string& name) {
    if (!n) return nullptr;
    if (n->name() == name) return n;
    for (size_t i = 0; i < n->childCount(); ++i)
      if (engine::Node* f = findNamed(n->child(i), name)) return f;
    return nullptr;
  }

  void expectFitsAndApart(const std::string& where) {
    SCOPED_TRACE(where);
    Vec2 scr = engine::App::screenSize();
    std::vector<Item> all = items();
    ASSERT_GE(all.size(), 12u);
    for (const Item& i : all) {
      if (i.name.rfind("seat Bet", 0) == 0 && i.at.w <= 0) continue;  // shown while stakes go in
      EXPECT_GT(i.at.w, 0) << i.name << " is not drawn";
      EXPECT_TRUE(i.at.x >= -1 && i.at.y >= -1 && i.at.x + i.at.w <= scr.x + 1 && i.at.y + i.at.h <= scr.y + 1)
          << i.name << " at " << str(i.at) << " is not all on the " << scr.x << "x" << scr.y << " screen";
    }
    for (size_t a = 0; a < all.size(); ++a)
      for (size_t b = a + 1; b < all.size(); ++b) {
        // A seat's own parts sit on each other's edges by design.
        bool sameSeat = all[a].name.back() == all[b].name.back() && all[a].name.rfind("seat", 0) == 0 &&
                        all[b].name.rfind("seat", 0) == 0;
        bool bothTrick = all[a].name.rfind("trick", 0) == 0 && all[b].name.rfind("trick", 0) == 0;
        if (sameSeat || bothTrick) continue;
        EXPECT_FALSE(overlap(all[a].at, all[b].at))
            << all[a].name << " " << str(all[a].at) << " and " << all[b].name << " " << str(all[b].at) << " overlap";
      }
  }
  // Dealt, passed, and two cards into a trick.
  void midTrick() {
    ASSERT_TRUE(runUntil([this] { return game()->match().phase() == match::Phase::Play; }));
    ASSERT_TRUE(runUntil([this] { return game()->match().trickOnTable().size() >= 2; }));
    game()->setHeld(true);  // nothing more is played, so nothing is in flight
    run(0.8);
  }
};

}  // namespace

TEST_F(TableFitTest, EveryShippedWindowShowsTheWholeTableApart) {
  const Vec2 sizes[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}, {1680, 1050}, {1610, 1000}};
  for (int seats : {4, 3})
    for (Vec2 size : sizes) {
      std::string where =
          std::to_string(seats) + " seats at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
      resetEngine();
      screen(size);
      open(seats, 5);
      midTrick();
      if (HasFatalFailure()) return;
      // Nothing is scaled twice: the table and the HUD share one scale, the screen's.
      engine::Node* table = engine::Scenes::root("GameScene")->find("Table");
      engine::Node* hudCanvas = engine::Scenes::root("GameSceneHUD")->find("Canvas");
      ASSERT_NE(table, nullptr);
      ASSERT_NE(hudCanvas, nullptr);
      EXPECT_FLOAT_EQ(table->worldScale().x, hudCanvas->worldScale().x) << where;
      EXPECT_FLOAT_EQ(table->worldScale().x, table->worldScale().y) << where << ": cards keep their proportions";
      expectFitsAndApart(where);
    }
}

TEST_F(TableFitTest, ALiveResizeLaysTheTableOutOnceAtTheNewSize) {
  screen({1280, 720});
  open(4, 5);
  midTrick();
  auto* fit = engine::Scenes::root("GameScene")->getComponentInChildren<TableFit>();
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->layouts(), 1) << "built once at its size";
  auto resize = [](Vec2 size) {
    static_cast<engine::NullRenderer*>(engine::App::renderer())->setOutputSize(size);
    frames(30);
  };
  // The same shape, smaller: the same layout, drawn at the screen's scale, once.
  resize({960, 540});
  EXPECT_EQ(fit->layouts(), 1);
  EXPECT_FLOAT_EQ(engine::Scenes::root("GameScene")->find("Table")->worldScale().x, 0.75f);
  expectFitsAndApart("resized to 960x540");
  // Another shape, in another band of the aspect table: laid out once on the taller frame.
  resize({1024, 768});
  EXPECT_EQ(fit->layouts(), 2);
  EXPECT_EQ(fit->frame(), Vec2(1280, 960));
  run(1.0);  // resting cards ride their anchors; moving ones land on them
  expectFitsAndApart("resized to 1024x768");
  resize({2560, 1080});
  EXPECT_EQ(fit->layouts(), 3);
  run(1.0);
  expectFitsAndApart("resized to 2560x1080");
}

TEST(Letterbox, WindowsOutsideTheLandscapeRangeShowTheGameInTheirMiddle) {
  struct Case {
    Vec2 output;
    Rect area;
  };
  const Case cases[] = {
      {{1280, 720}, {0, 0, 1280, 720}},  {{1024, 768}, {0, 0, 1024, 768}},     {{2520, 1080}, {0, 0, 2520, 1080}},
      {{720, 1280}, {0, 370, 720, 540}}, {{3440, 1000}, {553, 0, 2333, 1000}}, {{0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rect got = engine::App::letterbox(c.output);
    EXPECT_EQ(got, c.area) << c.output.x << "x" << c.output.y << " gives " << str(got);
  }
}
