#include "CardTheme.h"

#include <span>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Card.h"

namespace hearts {

using engine::Label;
using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// Card pixels, measured from the card's centre. A fanned hand leaves the left 52 of the 140 showing,
// so the index column keeps inside it; the pip field starts below the index and ends above the
// turned one.
constexpr Vec2 kIndexAt{-50, -79.5f};  // the rank's centre
constexpr int kRankFont = 28;          // digits 20 px tall: 15 px still in a 960x540 window
// Card indices are narrow: a "10" in the game's font would not fit the strip otherwise.
constexpr Vec2 kRankCondense{0.84f, 1.f};
constexpr Vec2 kRankBox{52, 40};
constexpr float kIndexPipDrop = 22;  // from the rank's centre to its pip's
constexpr float kIndexPipSize = 18;

// Four rows of pips fit between the two indices at this size, with a little paper between them.
constexpr float kPipSize = 23;
constexpr float kAcePipSize = 64;
// Far enough out for the ten's centre pips to pass between the columns.
constexpr float kColumn = 27;
// From the centre row to the top row: just clear of the index above it.
constexpr float kFieldHalf = 38;

// As large as fits between the two indices, in the pictures' own proportions.
constexpr Vec2 kCourtSize{80, 112};

constexpr Vec2 kShadowAt{0.03f * CardTheme::kCardSize.x, 0.025f * CardTheme::kCardSize.y};

// A pip's place: its column (-1 left, 0 centre, 1 right) and its row as a share of kFieldHalf
// (-1 top, 1 bottom). Pips below the centre row are turned, as the card reads from either end.
struct Spot {
  int column;
  float row;
};
constexpr float kThird = 1.f / 3;  // rows of four: -1, -1/3, 1/3, 1

constexpr Spot kAce[] = {{0, 0}};
constexpr Spot kTwo[] = {{0, -1}, {0, 1}};
constexpr Spot kThree[] = {{0, -1}, {0, 0}, {0, 1}};
constexpr Spot kFour[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr Spot kFive[] = {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
constexpr Spot kSix[] = {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
constexpr Spot kSeven[] = {{-1, -1}, {1, -1}, {0, -0.5f}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
constexpr Spot kEight[] = {{-1, -1}, {1, -1}, {0, -0.5f}, {-1, 0}, {1, 0}, {0, 0.5f}, {-1, 1}, {1, 1}};
constexpr Spot kNine[] = {{-1, -1},     {1, -1},     {-1, -kThird}, {1, -kThird}, {0, 0},
                          {-1, kThird}, {1, kThird}, {-1, 1},       {1, 1}};
constexpr Spot kTen[] = {{-1, -1},     {1, -1},     {0, -2 * kThird}, {-1, -kThird}, {1, -kThird},
                         {-1, kThird}, {1, kThird}, {0, 2 * kThird},  {-1, 1},       {1, 1}};

// By pip count: the ace's one, two to ten; courts have none.
std::span<const Spot> spots(int count) {
  static const std::span<const Spot> all[] = {{}, kAce, kTwo, kThree, kFour, kFive, kSix, kSeven, kEight, kNine, kTen};
  return count >= 1 && count <= 10 ? all[count] : std::span<const Spot>{};
}

const std::string kShadow = "cards/shadow.png", kFace = "cards/face.png", kTint = "cards/tint.png",
                  kBack = "cards/back.png";

Node* sprite(Node* parent, const char* name, const std::string& picture, Vec2 pos, Vec2 size) {
  Node* n = parent->createChild(name);
  n->setLocalPosition(pos);
  n->addComponent<Sprite>(picture, size);
  return n;
}

CardIndex makeIndex(Node* face, const char* name, bool turned) {
  CardIndex index;
  index.node = face->createChild(name);
  index.node->setLocalPosition(turned ? kIndexAt * -1.f : kIndexAt);
  index.node->setLocalRotation(turned ? 180.f : 0.f);
  index.node->reserveChildren(2);
  index.rank = index.node->createChild("Rank");
  index.rank->setLocalScale(kRankCondense);
  auto* rank = index.rank->addComponent<Label>("", kRankFont, Card::kBlack, true);
  rank->setBox(kRankBox);
  rank->setWrap(false);
  rank->setRich(false);
  index.pip = sprite(index.node, "Pip", CardTheme::pipPicture(0), {0, kIndexPipDrop}, {kIndexPipSize, kIndexPipSize});
  return index;
}

const char* rankText(GameConsts::FaceCards face) {
  static const char* names[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  int i = static_cast<int>(face) - static_cast<int>(GameConsts::FaceCards::Two);
  return i >= 0 && i < 13 ? names[i] : "";
}

}  // namespace

Card* CardTheme::build(Node* parent, int /*themeIndex*/) {
  Node* root = parent->createChild("Card");
  root->setLocalPosition({0, 0});
  root->setLocalScale(1.f);
  root->reserveChildren(4);
  Card* card = root->addComponent<Card>();
  CardView& v = card->view;
  // A soft shadow under the card; it moves with the card and reads as depth in flight.
  sprite(root, "Shadow", kShadow, kShadowAt, {kCardSize.x * 300 / 280, kCardSize.y * 412 / 392})
      ->getComponent<Sprite>()
      ->color = engine::Color(1, 1, 1, 0.55f);
  v.face = sprite(root, "Face", kFace, {0, 0}, kCardSize);
  v.face->getComponent<Sprite>()->raycastTarget = true;
  v.face->reserveChildren(4);
  // Drawn in this order: the indices last, over everything else.
  v.pips = v.face->createChild("Pips");
  // The pips are made as a rank first needs them (apply): the table deals 52 fresh cards every
  // round, and most ranks show far fewer than the ten a card can hold.
  v.picture = sprite(v.face, "Picture", courtPicture(11, false), {0, 0}, kCourtSize);
  v.picture->setActive(false);
  v.index[0] = makeIndex(v.face, "Index", false);
  v.index[1] = makeIndex(v.face, "IndexTurned", true);
  v.tint = sprite(root, "Tint", kTint, {0, 0}, kCardSize);
  v.tint->setActive(false);
  v.back = sprite(root, "Back", kBack, {0, 0}, kCardSize);
  v.back->getComponent<Sprite>()->raycastTarget = true;
  v.back->setActive(false);
  return card;
}

const std::string& CardTheme::suitPicture(int suit) {
  static const std::string names[] = {"cards/suit_club.png", "cards/suit_diamond.png", "cards/suit_spade.png",
                                      "cards/suit_heart.png"};
  return names[suit >= 0 && suit < 4 ? suit : 0];
}

const std::string& CardTheme::pipPicture(int suit) {
  static const std::string names[] = {"cards/pip_club.png", "cards/pip_diamond.png", "cards/pip_spade.png",
                                      "cards/pip_heart.png"};
  return names[suit >= 0 && suit < 4 ? suit : 0];
}

const std::string& CardTheme::courtPicture(int face, bool red) {
  static const std::string names[2][3] = {
      {"cards/court_jack_black.png", "cards/court_queen_black.png", "cards/court_king_black.png"},
      {"cards/court_jack_red.png", "cards/court_queen_red.png", "cards/court_king_red.png"}};
  return names[red ? 1 : 0][face == 11 ? 0 : face == 12 ? 1 : 2];
}

void CardTheme::apply(Card& card) {
  CardView& v = card.view;
  if (!v.face) return;
  bool red = card.mSymbol == GameConsts::CardSymbols::Diamond || card.mSymbol == GameConsts::CardSymbols::Heart;
  engine::Color ink = red ? Card::kRed : Card::kBlack;
  const std::string& pip = pipPicture(static_cast<int>(card.mSymbol));
  int face = static_cast<int>(card.mFaceCard);
  bool court = face >= 11 && face <= 13;
  bool ace = card.mFaceCard == GameConsts::FaceCards::Ace;

  for (CardIndex& index : v.index) {
    auto* rank = index.rank->getComponent<Label>();
    rank->setText(rankText(card.mFaceCard));
    rank->setColor(ink);
    auto* s = index.pip->getComponent<Sprite>();
    s->setPicture(pip);
    s->color = ink;
  }

  std::span<const Spot> layout = spots(court ? 0 : ace ? 1 : card.mFaceValue);
  float size = ace ? kAcePipSize : kPipSize;
  for (size_t i = 0; i < v.pip.size(); ++i) {
    if (!v.pip[i] && i < layout.size()) v.pip[i] = sprite(v.pips, "Pip", pip, {0, 0}, {kPipSize, kPipSize});
    Node* n = v.pip[i];
    if (!n) continue;
    n->setActive(i < layout.size());
    if (i >= layout.size()) continue;
    n->setLocalPosition({layout[i].column * kColumn, layout[i].row * kFieldHalf});
    n->setLocalRotation(layout[i].row > 0 ? 180.f : 0.f);
    auto* s = n->getComponent<Sprite>();
    s->setPicture(pip);
    s->setSize({size, size});
    s->color = ink;
  }
  v.pips->setActive(!layout.empty());

  v.picture->setActive(court);
  if (court) v.picture->getComponent<Sprite>()->setPicture(courtPicture(face, red));

  if (v.rankIndicator)
    if (auto* rank = v.rankIndicator->getComponent<Label>()) rank->setText(std::to_string(card.mValue));
  v.back->setActive(false);
  v.face->setActive(true);
}

}  // namespace hearts
