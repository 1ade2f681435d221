#include "Card.h"

#include <array>
#include <sstream>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/CardTheme.h"

namespace hearts {

namespace {

const std::array<const char*, 13> kFaces = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"};

std::vector<std::string> splitCommas(const std::string& code) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : code) {
    if (c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

bool isCardCode(const std::string& code) {
  auto parts = splitCommas(code);
  if (parts.size() != 3) return false;
  bool face = false;
  for (const char* f : kFaces) face = face || parts[0] == f;
  bool suit = parts[1] == "c" || parts[1] == "d" || parts[1] == "s" || parts[1] == "h";
  bool copy = true;
  for (char c : parts[2]) copy = copy && c >= '0' && c <= '9';
  return face && suit && copy;
}

bool Card::setFromCode(const std::string& code) {
  if (!isCardCode(code)) return false;
  auto parts = splitCommas(code);
  // The suit letter is looked for in the order s, d, h, c; a valid code holds exactly one.
  CardSymbols suit = CardSymbols::None;
  if (code.find('s') != std::string::npos) suit = CardSymbols::Spade;
  if (code.find('d') != std::string::npos) suit = CardSymbols::Diamond;
  if (code.find('h') != std::string::npos) suit = CardSymbols::Heart;
  if (code.find('c') != std::string::npos) suit = CardSymbols::Club;
  const std::string& face = parts[0];
  mSymbol = suit;
  mCardStr = code;
  if (face == "j" || face == "q" || face == "k") {
    mFaceCard = face == "j" ? FaceCards::Jack : face == "q" ? FaceCards::Queen : FaceCards::King;
    mValue = 10;
    mFaceValue = mRank = static_cast<int>(mFaceCard);
  } else if (face == "a") {
    mFaceCard = FaceCards::Ace;
    mValue = mFaceValue = mRank = 15;
  } else {
    int n = std::stoi(face);
    mFaceCard = static_cast<FaceCards>(n);
    mValue = mFaceValue = mRank = n;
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
  if (auto* s = view.tint->getComponent<engine::Sprite>()) s->color = on ? color : engine::Color::white();
  view.tint->setActive(on);
}

bool Card::isHighlighted() const { return view.tint && view.tint->activeSelf(); }

std::string Card::toString() const {
  static const char* initials[] = {"C", "D", "S", "H", "N"};
  return std::string(initials[static_cast<int>(mSymbol)]) + std::to_string(mFaceValue);
}

}  // namespace hearts
