// The local hand overlaps its cards, so each shows only a strip at its left: the index has to be
// whole inside that strip, and big enough to read in the smallest window the table is drawn in.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EngineFixture.h"
#include "engine/Fonts.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Card.h"
#include "game/CardTheme.h"
#include "table/TableLayout.h"
#include "table/TableTimings.h"

using namespace hearts;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// A 960x540 window draws the 1280x720 table at three quarters.
constexpr float kSmallestTableScale = 540.f / 720.f;
constexpr float kReadableRankPixels = 12;
// The face's outline and the white line inside it.
constexpr float kBorder = 3;

Rect boxOnCard(const Node* card, const Node* n, Rect local) {
  engine::Affine m = card->worldMatrix().inverse() * n->worldMatrix();
  Vec2 a = m.apply({local.x, local.y}), b = m.apply({local.x + local.w, local.y + local.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The inked height of the text's tallest glyph, in the font's pixels.
int glyphHeight(const std::string& text, engine::TextStyle style) {
  TTF_Font* font = engine::Fonts::instance().font(style);
  if (!font) return 0;
  int tallest = 0;
  for (char ch : text) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics(font, static_cast<Uint16>(ch), &minx, &maxx, &miny, &maxy, &advance) == 0)
      tallest = std::max(tallest, maxy - miny);
  }
  return tallest;
}

class CardIndexInHandTest : public EngineFixture {};

TEST_F(CardIndexInHandTest, EveryIndexIsWholeAndReadableInTheStripAFannedHandLeaves) {
  // The next card of the local row covers all but this much of the card, in the card's own pixels.
  const float strip = layout::kRows[0].step.x / timings::PLAYER_CARD_SCALE;
  const float left = -CardTheme::kCardSize.x / 2;
  for (const char* suit : {"h", "s"})
    for (const char* rank : {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"}) {
      const std::string code = std::string(rank) + "," + suit + ",";
      SCOPED_TRACE(code);
      Card* card = CardTheme::build(&root());
      ASSERT_TRUE(card->setFromCode(code));
      const CardIndex& index = card->view.index[0];
      auto* label = index.rank->getComponent<engine::Label>();
      Vec2 text = label->preferredSize();
      ASSERT_GT(text.x, 0) << "no font to measure with";
      Rect rankBox = boxOnCard(card->node(), index.rank, {-text.x / 2, -text.y / 2, text.x, text.y});
      Rect pipBox = boxOnCard(card->node(), index.pip, index.pip->getComponent<engine::Sprite>()->drawRect());
      for (Rect box : {rankBox, pipBox}) {
        EXPECT_GE(box.x, left + kBorder) << "on the card's border";
        EXPECT_LE(box.x + box.w, left + strip) << "under the next card of the hand";
      }
      float toCard = (card->node()->worldMatrix().inverse() * index.rank->worldMatrix()).scale().y;
      float onScreen = glyphHeight(label->text(), {label->fontSize(), true}) * std::fabs(toCard) *
                       timings::PLAYER_CARD_SCALE * kSmallestTableScale;
      EXPECT_GE(onScreen, kReadableRankPixels) << label->text() << " at font size " << label->fontSize();
    }
}

}  // namespace
