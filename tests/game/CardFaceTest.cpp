// What a face shows: its index twice, its rank's pips in the classic arrangement or its court
// picture, everything in its suit's ink; and inks that stay apart for red-green colour-blind players.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Card.h"
#include "game/CardTheme.h"

using namespace hearts;
using engine::Color;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// The code is the suit's letter in a card code, the name is its word in the pip's file name, and
// red picks both the ink and the colour of the court picture.
struct SuitCase {
  const char* code;
  const char* name;
  bool red;
};
constexpr SuitCase kSuits[] = {
    {"c", "club", false}, {"d", "diamond", true}, {"s", "spade", false}, {"h", "heart", true}};

// The classic arrangements: pips in the left, centre and right columns, and how many of them sit
// below the centre row (turned, as the card reads from either end).
struct RankCase {
  const char* code;
  const char* index;
  int left, centre, right;
  int turned;
  const char* court;  // the picture's name, or none
};
// The three columns add up to the pips on the card: the seven has 3 + 1 + 3, the ten 4 + 2 + 4. A
// pip exactly on the centre row is not turned, so the nine turns two in each side column and
// leaves its centre pip upright, 4 in all. Court cards have no pips, hence their zeros.
constexpr RankCase kRanks[] = {
    {"a", "A", 0, 1, 0, 0, nullptr},   {"2", "2", 0, 2, 0, 1, nullptr}, {"3", "3", 0, 3, 0, 1, nullptr},
    {"4", "4", 2, 0, 2, 2, nullptr},   {"5", "5", 2, 1, 2, 2, nullptr}, {"6", "6", 3, 0, 3, 2, nullptr},
    {"7", "7", 3, 1, 3, 2, nullptr},   {"8", "8", 3, 2, 3, 3, nullptr}, {"9", "9", 4, 1, 4, 4, nullptr},
    {"10", "10", 4, 2, 4, 5, nullptr}, {"j", "J", 0, 0, 0, 0, "jack"},  {"q", "Q", 0, 0, 0, 0, "queen"},
    {"k", "K", 0, 0, 0, 0, "king"},
};

// Bounds in card space of a drawable on `n`, whatever the turns and scales in between.
Rect cardBox(const Node* card, const Node* n, Rect local) {
  // Goes from the node's space to the world and back into the card's, so the card's own place,
  // turn and size on the table cancel out.
  engine::Affine m = card->worldMatrix().inverse() * n->worldMatrix();
  Vec2 corners[4] = {m.apply({local.x, local.y}), m.apply({local.x + local.w, local.y}),
                     m.apply({local.x, local.y + local.h}), m.apply({local.x + local.w, local.y + local.h})};
  // All four corners are needed, since a half turn swaps the smallest and the largest one and any
  // other turn moves the extremes to different corners.
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (Vec2 c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect spriteBox(const Node* card, const Node* n) {
  return cardBox(card, n, n->getComponent<engine::Sprite>()->drawRect());
}

// The box is the measured size of the text, centred on the node's origin.
Rect labelBox(const Node* card, const Node* n) {
  Vec2 s = n->getComponent<engine::Label>()->preferredSize();
  return cardBox(card, n, {-s.x / 2, -s.y / 2, s.x, s.y});
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// Edges count as inside, so a box may reach right up to the border.
bool inside(Rect inner, Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Folds a rotation into the range from 0 up to 360, so that equal turns compare equal. The
// remainder keeps the sign of its input, so -180 stays -180 in fmod and becomes 180 by the added
// full turn; 540 becomes 180 directly.
float turn(const Node* n) {
  float r = std::fmod(n->localRotation(), 360.f);
  return r < 0 ? r + 360 : r;
}

// An inactive node is skipped with everything below it, even children whose own flag is still on.
// The ancestors of the starting node are not looked at.
void eachActive(Node* n, const std::function<void(Node*)>& f) {
  if (!n->activeSelf()) return;
  f(n);
  for (size_t i = 0; i < n->childCount(); ++i) eachActive(n->child(i), f);
}

// The parent is checked through the whole hierarchy first, because a pip's own flag says nothing
// about a hidden pip field. After that the flag of each child is enough.
std::vector<Node*> shownPips(const Card& card) {
  std::vector<Node*> out;
  if (!card.view.pips->activeInHierarchy()) return out;
  for (size_t i = 0; i < card.view.pips->childCount(); ++i)
    if (card.view.pips->child(i)->activeSelf()) out.push_back(card.view.pips->child(i));
  return out;
}

// Card space has its origin in the middle of the card, with y growing downwards.
constexpr Rect kCard{-CardTheme::kCardSize.x / 2, -CardTheme::kCardSize.y / 2, CardTheme::kCardSize.x,
                     CardTheme::kCardSize.y};

class CardFaceTest : public EngineFixture {
 protected:
  // Uses EXPECT and not ASSERT, because a fatal assertion can only return from a void function. A
  // refused code is therefore reported, and the card is still handed back.
  Card* make(const std::string& code) {
    Card* card = CardTheme::build(&root());
    EXPECT_TRUE(card->setFromCode(code)) << code;
    return card;
  }
};

TEST_F(CardFaceTest, EveryFaceShowsItsIndexTwiceAndItsPipsOrPicture) {
  for (const SuitCase& suit : kSuits)
    for (const RankCase& rank : kRanks) {
      // A card code is rank, suit and a closing comma, as in "10,h,".
      const std::string code = std::string(rank.code) + "," + suit.code + ",";
      SCOPED_TRACE(code);
      Card* card = make(code);
      const Node* n = card->node();
      const CardView& v = card->view;
      const std::string pip = std::string("cards/pip_") + suit.name + ".png";

      // Both indices: the rank over its pip, the second the first turned about the card's centre.
      std::vector<Rect> indexBoxes;
      for (int i = 0; i < 2; ++i) {
        const CardIndex& index = v.index[i];
        // Fatal, since the lines below dereference all three nodes.
        ASSERT_TRUE(index.node && index.rank && index.pip);
        EXPECT_TRUE(index.node->activeInHierarchy() && index.rank->activeSelf() && index.pip->activeSelf());
        EXPECT_EQ(index.rank->getComponent<engine::Label>()->text(), rank.index);
        EXPECT_EQ(index.pip->getComponent<engine::Sprite>()->picture(), pip);
        EXPECT_GT(index.pip->localPosition().y, index.rank->localPosition().y) << "the pip under the rank";
        for (Rect box : {labelBox(n, index.rank), spriteBox(n, index.pip)}) {
          EXPECT_TRUE(inside(box, kCard)) << "index " << i << " on the card";
          // Four boxes are gathered per card, a rank and a pip for each index. The field pips and
          // the court picture are held against them further down.
          indexBoxes.push_back(box);
        }
      }
      EXPECT_FLOAT_EQ(turn(v.index[0].node), 0.f);
      EXPECT_FLOAT_EQ(turn(v.index[1].node), 180.f);
      // With the origin in the card's middle, a half turn about it sends (x, y) to (-x, -y), so
      // the second index must sit at the negated place of the first.
      Vec2 top = v.index[0].node->localPosition().xy(), bottom = v.index[1].node->localPosition().xy();
      EXPECT_TRUE(top.x < 0 && top.y < 0) << "the upright index at the top left";
      EXPECT_FLOAT_EQ(bottom.x, -top.x);
      EXPECT_FLOAT_EQ(bottom.y, -top.y);

      // The pips: how many, in which columns, which are turned, and that none hides another.
      std::vector<Node*> pips = shownPips(*card);
      int left = 0, centre = 0, right = 0, turned = 0;
      std::vector<Rect> pipBoxes;
      for (Node* p : pips) {
        EXPECT_EQ(p->getComponent<engine::Sprite>()->picture(), pip);
        // Anything within one unit of the middle line counts as the centre column.
        float x = p->localPosition().x, y = p->localPosition().y;
        (x < -1 ? left : x > 1 ? right : centre) += 1;
        // An exact comparison: a turn of 179.9 would fail the check on the next line instead of
        // passing as turned.
        bool isTurned = turn(p) == 180.f;
        EXPECT_TRUE(isTurned || turn(p) == 0.f) << "upright or turned, nothing between";
        // A pip at y = 0 must be upright, such as the middle one of the three or the five.
        EXPECT_EQ(isTurned, y > 0) << "turned exactly when below the centre row, at " << x << "," << y;
        turned += isTurned;
        Rect box = spriteBox(n, p);
        EXPECT_TRUE(inside(box, kCard));
        // Each pip is compared with those before it and only then added, so every pair is checked
        // once and no pip is compared with itself.
        for (Rect other : pipBoxes) EXPECT_FALSE(overlap(box, other)) << "two pips on each other at " << x << "," << y;
        for (Rect index : indexBoxes) EXPECT_FALSE(overlap(box, index)) << "a pip under an index at " << x << "," << y;
        pipBoxes.push_back(box);
      }
      EXPECT_EQ(left, rank.left);
      EXPECT_EQ(centre, rank.centre);
      EXPECT_EQ(right, rank.right);
      EXPECT_EQ(turned, rank.turned);

      // The court picture, or none.
      EXPECT_EQ(v.picture->activeInHierarchy(), rank.court != nullptr);
      // The two suits of a colour share a picture: the jacks of hearts and diamonds both show
      // court_jack_red.png.
      if (rank.court) {
        EXPECT_EQ(v.picture->getComponent<engine::Sprite>()->picture(),
                  std::string("cards/court_") + rank.court + (suit.red ? "_red" : "_black") + ".png");
        Rect picture = spriteBox(n, v.picture);
        EXPECT_TRUE(inside(picture, kCard));
        for (Rect index : indexBoxes) EXPECT_FALSE(overlap(picture, index)) << "the picture under an index";
      }
    }
}

// The two serves as the measure of an ordinary pip, so the test does not depend on absolute sizes.
TEST_F(CardFaceTest, TheAceCarriesOneBigPipInTheMiddle) {
  for (const SuitCase& suit : kSuits) {
    SCOPED_TRACE(suit.code);
    Card* ace = make(std::string("a,") + suit.code + ",");
    Card* two = make(std::string("2,") + suit.code + ",");
    std::vector<Node*> pips = shownPips(*ace);
    ASSERT_EQ(pips.size(), 1u);
    EXPECT_EQ(pips[0]->localPosition().xy(), Vec2(0, 0));
    // Widths are taken in card space, so a pip enlarged by its node's scale counts the same as one
    // drawn larger.
    float big = spriteBox(ace->node(), pips[0]).w, small = spriteBox(two->node(), shownPips(*two)[0]).w;
    EXPECT_GT(big, 2.5f * small);
  }
}

TEST_F(CardFaceTest, EverythingOnAFaceIsInItsSuitsInk) {
  for (const SuitCase& suit : kSuits)
    for (const RankCase& rank : kRanks) {
      const std::string code = std::string(rank.code) + "," + suit.code + ",";
      SCOPED_TRACE(code);
      Card* card = make(code);
      const Color ink = suit.red ? Card::kRed : Card::kBlack;
      // Counting what was checked keeps the test from passing on a walk that found nothing. The
      // ten must give 4 + 4 + 2 + 4 = 14 and a court card just the 4 of its indices.
      int inked = 0;
      // Starts at the face and visits active nodes only, so pips left hidden for this rank are
      // neither checked nor counted.
      eachActive(card->view.face, [&](Node* n) {
        if (auto* l = n->getComponent<engine::Label>()) {
          EXPECT_EQ(l->color(), ink) << n->name();
          ++inked;
        }
        auto* s = n->getComponent<engine::Sprite>();
        // The paper and the court picture bring their own colours.
        if (!s || n == card->view.face || n == card->view.picture) return;
        EXPECT_EQ(s->color, ink) << n->name();
        ++inked;
      });
      // Two ranks and two index pips, and the field's pips.
      EXPECT_EQ(inked, 4 + rank.left + rank.centre + rank.right);
    }
  // Without this the loop above would also pass if both inks were the same colour.
  EXPECT_NE(Card::kRed, Card::kBlack);
}

// One card is set twice, and the second code must leave no trace of the first. The cases go from
// many pips to few, from a court card to pips both ways round in colour, and from pips to a court
// card, where the field has to vanish.
TEST_F(CardFaceTest, AFaceSetAgainShowsOnlyTheNewCard) {
  struct Case {
    const char* first;
    const char* then;
    size_t pips;
    bool court;
    const char* index;
  };
  const Case cases[] = {
      {"10,s,", "2,h,", 2, false, "2"},
      {"k,d,", "a,c,", 1, false, "A"},
      {"9,c,", "q,h,", 0, true, "Q"},
      {"j,s,", "7,d,", 7, false, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.then);
    Card* card = make(c.first);
    ASSERT_TRUE(card->setFromCode(c.then));
    EXPECT_EQ(shownPips(*card).size(), c.pips);
    EXPECT_EQ(card->view.picture->activeSelf(), c.court);
    for (const CardIndex& index : card->view.index)
      EXPECT_EQ(index.rank->getComponent<engine::Label>()->text(), c.index);
    // The expected ink comes from the suit the card now holds, so a colour left from the first
    // code shows up. For the queen there are no pips and the loop below does nothing.
    Color ink = card->mSymbol == Card::CardSymbols::Heart || card->mSymbol == Card::CardSymbols::Diamond ? Card::kRed
                                                                                                         : Card::kBlack;
    for (Node* p : shownPips(*card)) EXPECT_EQ(p->getComponent<engine::Sprite>()->color, ink);
  }
}

// --- the inks and the pictures they tint

std::string assetFile(const std::string& name) {
  // An unset variable and an empty one both fall back to "assets", which is relative to the
  // working directory.
  const char* dir = std::getenv("HEARTS_ASSETS");
  return std::string(dir && *dir ? dir : "assets") + "/" + name;
}

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
// Gives an empty pointer when the file cannot be loaded or converted, so callers must test it. The
// loaded surface is freed in either case; the converted one belongs to the result.
Surface loadRgba(const std::string& file) {
  Surface out(nullptr, SDL_FreeSurface);
  if (SDL_Surface* raw = IMG_Load(file.c_str())) {
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, which
    // pixel() and its callers rely on.
    out.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
  }
  return out;
}

// Rows are pitch bytes apart, which may be more than four times the width. Nothing is checked
// here: x and y must lie inside the surface, and the surface must come from loadRgba for the four
// bytes per pixel to hold.
const uint8_t* pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// Undoes the sRGB curve for one channel in 0 to 1; a stored 0.5 is only about 0.214 in linear
// light. Luminance and the vision matrices are defined on linear values and would give wrong
// results on stored ones.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// A type of its own, so that a stored Color cannot be handed to luminance or seen without being
// converted.
struct Linear {
  float r, g, b;
};
Linear linear(Color c) { return {linear(c.r), linear(c.g), linear(c.b)}; }

// Relative luminance as WCAG defines it, of a colour already in linear light; out-of-gamut
// results of a simulation are clipped first, as a screen would.
float luminance(Linear c) {
  auto clip = [](float v) { return std::clamp(v, 0.f, 1.f); };
  return 0.2126f * clip(c.r) + 0.7152f * clip(c.g) + 0.0722f * clip(c.b);
}
// The order of the arguments does not matter. The result runs from 1 for equal luminances to 21
// for white against black, (1 + 0.05) / (0 + 0.05).
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

struct Vision {
  const char* name;
  // Row by row: the first three numbers give the new red, the next three the green, the last three
  // the blue.
  float m[9];  // applied to linear RGB
};
// Every row adds up to 1, within rounding, so white, black and the greys stay as they are and only
// hues move. In the second matrix the first two rows are equal, so red and green always come out
// the same.
constexpr Vision kVisions[] = {
    {"deuteranopia (Machado et al. 2009, severity 1)",
     {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f}},
    {"deuteranopia (Vienot, Brettel and Mollon 1999)",
     {0.29031f, 0.70969f, 0, 0.29031f, 0.70969f, 0, -0.02197f, 0.02197f, 1}},
};
// Results may fall below 0 or above 1; luminance clips them, so they are passed on as they are.
Linear seen(const Vision& v, Linear c) {
  const float* m = v.m;
  return {m[0] * c.r + m[1] * c.g + m[2] * c.b, m[3] * c.r + m[4] * c.g + m[5] * c.b,
          m[6] * c.r + m[7] * c.g + m[8] * c.b};
}

// The darkest paper under an index's rank or pip: the face picture is shaded towards its bottom.
Color paperUnder(const Card& card) {
  Surface face = loadRgba(assetFile("cards/face.png"));
  // Black makes the paper check in the test fail with the file's name, where a default white would
  // let it go on without the picture.
  if (!face) return Color::black();
  Color darkest = Color::white();
  // Picture pixels per unit of card space, taken from the width and used for both axes, so the
  // picture must have the card's proportions.
  float scale = face->w / CardTheme::kCardSize.x;
  for (const CardIndex& index : card.view.index)
    for (const Node* part : {index.rank, index.pip}) {
      // Brings the part's place into card space, then shifts it by half a card, because the
      // picture counts from its top left corner and the card from its middle.
      Vec2 at = card.node()->worldMatrix().inverse().apply(part->worldPosition()) + CardTheme::kCardSize / 2;
      const uint8_t* p = pixel(face.get(), static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
      Color c = Color::rgba8(p[0], p[1], p[2]);
      // The sum of the three stored channels is a rough measure of darkness, enough to rank shades
      // of one paper.
      if (c.r + c.g + c.b < darkest.r + darkest.g + darkest.b) darkest = c;
    }
  return darkest;
}

TEST_F(CardFaceTest, RedAndBlackStayApartForRedGreenColourBlindPlayers) {
  const Color paper = paperUnder(*make("10,h,"));
  // White would sum to 3. The limit catches the black returned for an unread picture, and a paper
  // too dark for the contrasts below to mean much.
  ASSERT_GT(paper.r + paper.g + paper.b, 2.5f) << "the face picture was not read: " << assetFile("cards/face.png");
  // Red-green colour blindness loses the hue: the red then shows as a dark olive.
  for (const Vision& vision : kVisions) {
    SCOPED_TRACE(vision.name);
    // The order is fixed: to linear light, through the simulation, then to luminance.
    float red = luminance(seen(vision, linear(Card::kRed))), black = luminance(seen(vision, linear(Card::kBlack)));
    float onPaper = luminance(seen(vision, linear(paper)));
    // Told apart by lightness alone, as the two inks must be when hue is lost.
    EXPECT_GE(contrast(red, black), 3.8f) << "red " << red << ", black " << black;
    // Both inks read on the paper: text contrast for the index.
    EXPECT_GE(contrast(red, onPaper), 3.5f);
    EXPECT_GE(contrast(black, onPaper), 7.f);
  }
  // For everyone else the red is a plain red, and readable text on the paper.
  EXPECT_GE(contrast(luminance(linear(Card::kRed)), luminance(linear(paper))), 4.5f);
  // Compared on the stored channels: red has to be more than three times the green, and next the
  // blue.
  EXPECT_GT(Card::kRed.r, 3 * Card::kRed.g);
  EXPECT_GT(Card::kRed.r, 3 * Card::kRed.b);
}

// Needs no fixture, as it reads only the picture files and builds no nodes.
TEST(PipPictures, AreWhiteSoTheInkTintsThemExactly) {
  for (const SuitCase& suit : kSuits) {
    const std::string name = std::string("cards/pip_") + suit.name + ".png";
    SCOPED_TRACE(name);
    Surface s = loadRgba(assetFile(name));
    ASSERT_TRUE(s) << assetFile(name);
    int shape = 0, notWhite = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const uint8_t* p = pixel(s.get(), x, y);
        // Pixels less than half opaque are the soft edge or the surroundings; their colour is not
        // judged.
        if (p[3] < 128) continue;
        ++shape;
        notWhite += p[0] < 250 || p[1] < 250 || p[2] < 250;
      }
    // The shape has to fill more than a fifth of the picture. Without this a fully transparent
    // file would pass the colour check with nothing counted.
    EXPECT_GT(shape, s->w * s->h / 5) << "a shape, not an empty picture";
    EXPECT_EQ(notWhite, 0);
    EXPECT_LT(pixel(s.get(), 0, 0)[3], 8) << "transparent around the shape";
  }
}

}  // namespace
