#include "table/hud/HandArrangeDemo.h"

#include <memory>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/Card.h"
#include "game/CardTheme.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"

namespace hearts {

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kPointingHand = "\xE2\x98\x9F";  // pointing down at the card it takes
constexpr std::array<Color, 2> kHighlights{Color::rgba8(232, 182, 76, 230), Color::rgba8(226, 96, 86, 230)};
// Which children each highlight frames once its card is in: the suit the card joined.
constexpr std::array<std::array<int, 2>, 2> kGroups{{{0, 2}, {4, 6}}};
constexpr float kHighlightMargin = 9;

float xOf(int position) { return HandArrangeDemo::kOffset + HandArrangeDemo::kStep * static_cast<float>(position); }

// A slide along x only, its start read when it starts: a delayed slide begins where the card is
// by then.
engine::Tween& slideX(Node* n, float to, double seconds) {
  auto from = std::make_shared<float>(0.f);
  return engine::Tweens::instance().run(
      n, n->lifeToken(), seconds, [n, from] { *from = n->localPosition().x; },
      [n, from, to](float t) {
        engine::Vec3 p = n->localPosition();
        p.x = *from + (to - *from) * t;
        n->setLocalPosition(p);
      });
}

}  // namespace

HandArrangeDemo* HandArrangeDemo::build(Node* panel, Vec2 origin, float scale) {
  const Vec2 card = CardTheme::kCardSize * scale;
  // Made before the row, so that they are drawn behind it and show as a rim round their group.
  std::array<Node*, kMoves.size()> sets{};
  for (size_t i = 0; i < kGroups.size(); ++i) {
    const float left = xOf(kGroups[i][0]) - card.x / 2 - kHighlightMargin;
    const float right = xOf(kGroups[i][1]) + card.x / 2 + kHighlightMargin;
    Node* glow = panel->createChild("ColourSet" + std::to_string(i + 1));
    glow->setLocalPosition({origin.x + (left + right) / 2, origin.y});
    glow->addComponent<engine::Panel>(kHighlights[i], 12.f, Vec2{right - left, card.y + 2 * kHighlightMargin});
    glow->setActive(false);
    sets[i] = glow;
  }
  Node* row = panel->createChild("Row");
  row->setLocalPosition({origin.x, origin.y});
  auto* demo = row->addComponent<HandArrangeDemo>();
  demo->colourSets_ = sets;
  for (size_t i = 0; i < kHand.size(); ++i) {
    Card* c = CardTheme::build(row);
    c->setFromCode(kHand[i]);
    c->node()->setLocalScale(scale);
    c->node()->setLocalPosition({xOf(static_cast<int>(i)), 0});
    demo->cards_.push_back(c->node());
    for (size_t m = 0; m < kMoves.size(); ++m)
      if (c->mCardStr == kMoves[m].code) demo->movers_[m] = c->node();
  }
  for (size_t i = 0; i < kMoves.size(); ++i) {
    Node* hand = panel->createChild("Pointer" + std::to_string(i));
    auto* glyph = hand->addComponent<engine::Label>(kPointingHand, 46, UIPalette::gold, true);
    glyph->setBox({64, 56});
    glyph->setShadow(Color(0, 0, 0, 0.45f), {0, 2});
    hand->setLocalPosition({origin.x, origin.y - card.y / 2 - 26});
    hand->setActive(false);
    demo->pointers_[i] = hand;
  }
  return demo;
}

void HandArrangeDemo::onEnable() {
  // Coming back into view, the hand first settles where it belongs; a demonstration that stopped
  // while the window was away starts over.
  realign(false);
  if (started_ && !running_) runSequence();
}

void HandArrangeDemo::start() {
  started_ = true;
  runSequence();
}

void HandArrangeDemo::update(float) {
  // The pointer stays on the card it took, wherever the card slides.
  for (size_t i = 0; i < kMoves.size(); ++i) {
    if (!pointers_[i]->activeSelf() || !movers_[i]) continue;
    engine::Vec3 p = pointers_[i]->localPosition();
    p.x = node()->localPosition().x + movers_[i]->localPosition().x;
    pointers_[i]->setLocalPosition(p);
  }
}

void HandArrangeDemo::realign(bool cardListOrder) {
  if (cardListOrder)
    for (size_t i = 0; i < cards_.size(); ++i) cards_[i]->setSiblingIndex(static_cast<int>(i));
  int i = 0;
  for (const auto& child : node()->children()) slideX(child.get(), xOf(i++), kAlignSeconds);
}

void HandArrangeDemo::runSequence() {
  running_ = true;
  startedAt_ = engine::Time::time();
  for (size_t m = 0; m < kMoves.size(); ++m) {
    const int move = static_cast<int>(m);
    invoke("pick" + std::to_string(m), kMoves[m].pickAt, [this, move] { pick(move); });
    invoke("slide" + std::to_string(m), kMoves[m].slideAt, [this, move] { slide(move); });
  }
  invoke("restore", kRestoreAt, [this] { restore(); });
}

void HandArrangeDemo::pick(int move) {
  pointers_[move]->setActive(true);
  update(0);
  movers_[move]->setSiblingIndex(kRaisedPosition);
}

void HandArrangeDemo::slide(int move) {
  Node* card = movers_[move];
  Node* target = node()->child(static_cast<size_t>(kMoves[move].slideToChild));
  const float to = target ? target->localPosition().x : card->localPosition().x;
  slideX(card, to, kSlideSeconds)
      .setDelay(kSlideDelay)
      .setEase(engine::Ease::InOutCubic)
      .onComplete([this, move, card] {
        pointers_[move]->setActive(false);
        card->setSiblingIndex(kMoves[move].placeAt);
        colourSets_[move]->setActive(true);
        realign(false);
      });
}

void HandArrangeDemo::restore() {
  realign(true);
  for (Node* set : colourSets_) set->setActive(false);
  // Out of view the demonstration ends here; showing the row again starts it anew.
  if (node()->activeInHierarchy())
    invoke("again", kRepeatDelay, [this] { runSequence(); });
  else
    running_ = false;
}

}  // namespace hearts
