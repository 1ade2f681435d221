/*
 * Turns a card code into the numbers and picture of one card, and switches the parts of its view.
 * Values are set first, then the theme draws from them, and the node takes its name from them
 * last. The visibility and highlight methods only toggle child nodes and do nothing when that
 * child is missing.
 */
#include "Card.h"

#include <optional>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/CardTheme.h"
#include "rules/CardCode.h"

namespace hearts {

bool Card::setFromCode(const std::string& code) {
  // One codec for the whole system: the rules core's.
  std::optional<rules::Card> parsed = rules::CardCode::parse(code);
  if (!parsed) return false;
  mSymbol = static_cast<CardSymbols>(static_cast<int>(parsed->suit()));
  mFaceCard = static_cast<FaceCards>(parsed->face());
  mCardStr = code;
  // Courts split value from rank: a queen gets mValue 10 but mFaceValue and mRank 12, so it still
  // sorts between jack and king.
  if (mFaceCard == FaceCards::Jack || mFaceCard == FaceCards::Queen || mFaceCard == FaceCards::King) {
    mValue = 10;
    mFaceValue = mRank = static_cast<int>(mFaceCard);
  } else if (mFaceCard == FaceCards::Ace) {
    mValue = mFaceValue = mRank = 15;
  } else {
    mValue = mFaceValue = mRank = static_cast<int>(mFaceCard);
  }
  CardTheme::apply(*this);
  if (node()) node()->setName(toString());
  return true;
}

void Card::setFaceVisible() {
  if (view.face) view.face->setActive(true);
  if (view.back) view.back->setActive(false);
}

void Card::setFaceHidden() {
  if (view.face) view.face->setActive(false);
  if (view.back) view.back->setActive(true);
}

bool Card::isFaceVisible() const { return view.face && view.face->activeSelf(); }

void Card::setHighlighted(bool on) {
  if (view.tint) view.tint->setActive(on);
}

void Card::setHighlighted(engine::Color color, bool on) {
  if (!view.tint) return;
  // Switching off also puts the tint back to white, so a later setHighlighted(true) does not show
  // the old colour.
  if (auto* s = view.tint->getComponent<engine::Sprite>()) s->color = on ? color : engine::Color::white();
  view.tint->setActive(on);
}

bool Card::isHighlighted() const { return view.tint && view.tint->activeSelf(); }

std::string Card::toString() const {
  static const char* initials[] = {"C", "D", "S", "H", "N"};
  return std::string(initials[static_cast<int>(mSymbol)]) + std::to_string(mFaceValue);
}

}  // namespace hearts
