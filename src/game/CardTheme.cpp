#include "CardTheme.h"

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

// Positions as fractions of the card, measured from its centre.
constexpr Vec2 kLetterPos{-0.35f, -0.395f};
constexpr float kLetterSize = 0.13f;  // of the card height
constexpr Vec2 kSmallPos{-0.35f, -0.279f};
constexpr float kSmallSize = 0.13f;  // of the card width
constexpr Vec2 kBigPos{0.f, 0.05f};
constexpr float kBigSize = 0.50f;
constexpr Vec2 kCourtPos{0.089f, 0.062f};
constexpr Vec2 kCourtSize{0.714f, 1.0f};  // of the card width

const std::string kShadow = "cards/shadow.png", kFace = "cards/face.png", kTint = "cards/tint.png",
                  kBack = "cards/back.png";

Node* part(Node* parent, const char* name, const std::string& picture, Vec2 pos, Vec2 size) {
  Node* n = parent->createChild(name);
  n->setLocalPosition({pos.x * CardTheme::kCardSize.x, pos.y * CardTheme::kCardSize.y});
  n->addComponent<Sprite>(picture, Vec2{size.x, size.y});
  return n;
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
  part(root, "Shadow", kShadow, {0.03f, 0.025f}, {kCardSize.x * 300 / 280, kCardSize.y * 412 / 392})
      ->getComponent<Sprite>()
      ->color = engine::Color(1, 1, 1, 0.55f);
  v.face = part(root, "Face", kFace, {0, 0}, kCardSize);
  v.face->getComponent<Sprite>()->raycastTarget = true;
  v.face->reserveChildren(4);
  v.letter = v.face->createChild("Letter");
  v.letter->setLocalPosition({kLetterPos.x * kCardSize.x, kLetterPos.y * kCardSize.y});
  auto* letter = v.letter->addComponent<Label>("", static_cast<int>(kLetterSize * kCardSize.y), Card::kBlack, true);
  letter->setBox({kCardSize.x * 0.36f, kCardSize.y * 0.2f});
  letter->setWrap(false);
  v.smallSymbol = part(v.face, "SmallSymbol", suitPicture(0), {kSmallPos.x, kSmallPos.y},
                       {kSmallSize * kCardSize.x, kSmallSize * kCardSize.x});
  v.bigSymbol = part(v.face, "BigSymbol", suitPicture(0), kBigPos, {kBigSize * kCardSize.x, kBigSize * kCardSize.x});
  v.picture = part(v.face, "Picture", courtPicture(11, false), kCourtPos,
                   {kCourtSize.x * kCardSize.x, kCourtSize.y * kCardSize.x});
  v.picture->setActive(false);
  v.tint = part(root, "Tint", kTint, {0, 0}, kCardSize);
  v.tint->setActive(false);
  v.back = part(root, "Back", kBack, {0, 0}, kCardSize);
  v.back->getComponent<Sprite>()->raycastTarget = true;
  v.back->setActive(false);
  return card;
}

const std::string& CardTheme::suitPicture(int suit) {
  static const std::string names[] = {"cards/suit_club.png", "cards/suit_diamond.png", "cards/suit_spade.png",
                                      "cards/suit_heart.png"};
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
  int suit = static_cast<int>(card.mSymbol);
  bool red = card.mSymbol == GameConsts::CardSymbols::Diamond || card.mSymbol == GameConsts::CardSymbols::Heart;
  engine::Color ink = red ? Card::kRed : Card::kBlack;
  const std::string& pip = suitPicture(suit);
  if (card.mSymbol != GameConsts::CardSymbols::None) {
    v.smallSymbol->getComponent<Sprite>()->setPicture(pip);
    v.bigSymbol->getComponent<Sprite>()->setPicture(pip);
  }
  auto* letter = v.letter->getComponent<Label>();
  letter->setColor(ink);
  int face = static_cast<int>(card.mFaceCard);
  bool court = face >= 11 && face <= 13;
  v.bigSymbol->setActive(!court);
  v.picture->setActive(court);
  if (court) {
    v.picture->getComponent<Sprite>()->setPicture(courtPicture(face, red));
    letter->setText(face == 11 ? "J" : face == 12 ? "Q" : "K");
  } else if (card.mFaceCard == GameConsts::FaceCards::Ace) {
    letter->setText("A");
  } else {
    letter->setText(std::to_string(card.mFaceValue));
  }
  // "10" is two glyphs wide: a touch smaller so it sits in the same corner.
  letter->setSize(static_cast<int>(kLetterSize * kCardSize.y * (card.mFaceValue == 10 ? 0.86f : 1.f)));
  if (v.rankIndicator)
    if (auto* rank = v.rankIndicator->getComponent<Label>()) rank->setText(std::to_string(card.mValue));
  v.back->setActive(false);
  v.face->setActive(true);
}

}  // namespace hearts
