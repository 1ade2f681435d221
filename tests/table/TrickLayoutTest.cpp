// Every trick the table lays out, at three and four seats and for every leader: the cards fly to
// their seats' places through the real table, and no card covers the index (rank over pip, top left)
// of a card played before it, whatever the rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "game/CardTheme.h"
#include "table/TableTimings.h"

using namespace hearts;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

using Quad = std::array<Vec2, 4>;

Quad quadOf(const engine::Affine& m, Rect r) {
  return {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x, r.y + r.h})};
}

// The gap between two convex quads along the axis that parts them best; negative when they overlap.
float gap(const Quad& a, const Quad& b) {
  float best = -1e9f;
  for (const Quad* q : {&a, &b})
    for (int i = 0; i < 4; ++i) {
      Vec2 e = (*q)[(i + 1) % 4] - (*q)[i];
      float len = std::hypot(e.x, e.y);
      Vec2 axis{-e.y / len, e.x / len};
      float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
      for (Vec2 p : a) a0 = std::min(a0, p.x * axis.x + p.y * axis.y), a1 = std::max(a1, p.x * axis.x + p.y * axis.y);
      for (Vec2 p : b) b0 = std::min(b0, p.x * axis.x + p.y * axis.y), b1 = std::max(b1, p.x * axis.x + p.y * axis.y);
      best = std::max(best, std::max(b0 - a1, a0 - b1));
    }
  return best;
}

Rect unite(Rect a, Rect b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Bounds in the card's own space of a rectangle drawn on one of its nodes.
Rect inCard(const Node* card, const Node* n, Rect local) {
  Quad q = quadOf(card->worldMatrix().inverse() * n->worldMatrix(), local);
  Rect r{q[0].x, q[0].y, 0, 0};
  for (Vec2 p : q) r = unite(r, {p.x, p.y, 0, 0});
  return r;
}

// The top-left index as the card theme builds it, in card space: the rank's text as laid out, over
// its pip, taken over every rank so that whichever card lands in a place keeps its index in view.
Rect indexBox(Node& parent) {
  Rect box{};
  bool first = true;
  for (const char* rank : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"}) {
    Card* card = CardTheme::build(&parent);
    EXPECT_TRUE(card->setFromCode(std::string(rank) + ",h,"));
    const CardIndex& index = card->view.index[0];
    Vec2 text = index.rank->getComponent<engine::Label>()->preferredSize();
    Rect rankBox = inCard(card->node(), index.rank, {-text.x / 2, -text.y / 2, text.x, text.y});
    Rect pipBox = inCard(card->node(), index.pip, index.pip->getComponent<engine::Sprite>()->drawRect());
    Rect both = unite(rankBox, pipBox);
    box = first ? both : unite(box, both);
    first = false;
    card->node()->destroy();
  }
  return box;
}

float turnBetween(float a, float b) {
  float d = std::fmod(a - b, 360.f);
  d = d < -180 ? d + 360 : d > 180 ? d - 360 : d;
  return std::fabs(d);
}

Quad faceQuad(const Card* card) {
  const Node* face = card->view.face;
  return quadOf(face->worldMatrix(), face->getComponent<engine::Sprite>()->drawRect());
}

}  // namespace

TEST_F(TableFixture, NoTrickCardCoversTheIndexOfACardPlayedBeforeIt) {
  struct Case {
    int seats, builtFor, leader;
  };
  const Case cases[] = {
      {4, 4, 0},
      {4, 4, 1},
      {4, 4, 2},
      {4, 4, 3},
      {3, 3, 0},
      {3, 3, 1},
      {3, 3, 2},
      // A game of three resumed on a table built for four.
      {3, 4, 0},
      {3, 4, 1},
      {3, 4, 2},
  };
  // The glyphs stand clear of the edge of a card above them, not merely beside it.
  constexpr float kClear = 2;
  // Each card stays turned to its player, as the hands are.
  constexpr float kRowTurns[4] = {0, 90, 180, -90};
  constexpr float kMostTilt = 15;
  const Rect index = indexBox(root());
  ASSERT_TRUE(index.w > 20 && index.h > 30) << "the rank and its pip";
  ASSERT_TRUE(index.x + index.w < 0 && index.y + index.h < 0) << "in the top-left quarter";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seats) + " seats on a table built for " + std::to_string(c.builtFor) + ", seat " +
                 std::to_string(c.leader) + " leads");
    if (c.seats != c.builtFor) startAtPassIndex(0, c.seats);
    table(c.builtFor, 4);
    ASSERT_TRUE(runUntil([&] { return passPhase(); }));
    ASSERT_EQ(game->mPlayers.size(), static_cast<size_t>(c.seats));
    settle();
    std::vector<Card*> trick;
    for (int i = 0; i < c.seats; ++i) {
      Player* p = game->mPlayers[(c.leader + i) % c.seats];
      Card* card = p->mCards[p->mCards.size() / 2];
      cards()->discardCard(card, p);
      trick.push_back(card);
      settle(timings::DISCARD_FLIGHT + 0.1);
    }
    float handTop = 1e9f;
    for (Card* card : me()->mCards)
      for (Vec2 p : faceQuad(card)) handTop = std::min(handTop, p.y);

    // The whole trick sits about the middle of the felt, whichever seats there are.
    float left = 1e9f, right = -1e9f;
    for (Card* card : trick)
      for (Vec2 p : faceQuad(card)) left = std::min(left, p.x), right = std::max(right, p.x);
    EXPECT_NEAR((left + right) / 2, 640, 40);

    for (int i = 0; i < c.seats; ++i) {
      const int seat = (c.leader + i) % c.seats;
      const Node* n = trick[i]->node();
      SCOPED_TRACE("seat " + std::to_string(seat) + " plays " + trick[i]->mCardStr);
      if (i > 0) {
        ASSERT_GT(n->siblingIndex(), trick[i - 1]->node()->siblingIndex()) << "drawn in playing order";
      }
      EXPECT_NEAR(n->worldScale().x, timings::DISCARD_SCALE, 1e-3);
      EXPECT_LE(turnBetween(n->worldRotation(), kRowTurns[seat]), kMostTilt) << "turned to its player";
      const Quad own = quadOf(n->worldMatrix(), index);
      for (int j = i + 1; j < c.seats; ++j) {
        EXPECT_GE(gap(own, faceQuad(trick[j])), kClear) << trick[j]->mCardStr << " covers its index";
      }
      // Nearer its own seat's row than any other card of the trick is.
      const Vec2 row = cards()->rowOf(seat)[CardManager::ANCHORS / 2]->worldPosition();
      const float mine = (n->worldPosition() - row).length();
      for (int j = 0; j < c.seats; ++j) {
        if (j == i) continue;
        EXPECT_LT(mine, (trick[j]->node()->worldPosition() - row).length()) << "nearest its player";
      }
      for (Vec2 p : faceQuad(trick[i])) {
        EXPECT_LT(p.y, handTop) << "above the local hand";
        EXPECT_GT(p.y, 90) << "below the HUD's bar";
      }
    }
    resetEngine();
  }
}
