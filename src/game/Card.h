#pragma once
// One card on the table: its numeric values, made from a card code ("q,s,"), and its view: back,
// face with its two indices, pips or court picture, and tint overlay.
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/CardTheme.h"
#include "game/GameConsts.h"
#include "rules/Card.h"

namespace engine {
class Node;
class Sprite;
class Label;
}  // namespace engine

namespace hearts {

// One corner's index: the rank over a small pip.
struct CardIndex {
  engine::Node* node = nullptr;
  engine::Node* rank = nullptr;  // a Label
  engine::Node* pip = nullptr;
};

struct CardView {
  engine::Node* back = nullptr;
  engine::Node* face = nullptr;
  // Top left, then bottom right turned half a turn, as the card reads from either end.
  std::array<CardIndex, 2> index;
  // The number card's pips (the ace's one big pip), in the first of `pip`; the rest stay hidden.
  engine::Node* pips = nullptr;
  std::array<engine::Node*, CardTheme::kMaxPips> pip{};
  engine::Node* picture = nullptr;
  engine::Node* tint = nullptr;
  engine::Node* rankIndicator = nullptr;  // optional
};

class Card : public engine::Component {
 public:
  using CardSymbols = GameConsts::CardSymbols;
  using FaceCards = GameConsts::FaceCards;

  CardSymbols mSymbol = CardSymbols::None;
  FaceCards mFaceCard = FaceCards::None;
  int mValue = 0;
  int mFaceValue = 0;
  int mRank = 0;
  std::string mCardStr;
  int mPlayerID = -1;
  bool mIsPlayerCard = false;
  bool mIsDeckCard = false;
  bool mIsDraggable = false;
  engine::Vec3 mCardCurPos;

  CardView view;

  Card() { skipUpdates(); }

  // Sets values and view from a code. False (and nothing changed) for a code that names no card.
  bool setFromCode(const std::string& code);

  bool compare(const Card* other) const {
    return other && other->mFaceValue == mFaceValue && other->mSymbol == mSymbol;
  }
  void setFaceVisible();
  void setFaceHidden();
  bool isFaceVisible() const;
  void setHighlighted(bool on);
  void setHighlighted(engine::Color color, bool on);
  bool isHighlighted() const;
  // The same card in the rules core's compact form.
  rules::Card rulesCard() const {
    return rules::Card::of(static_cast<rules::Suit>(static_cast<int>(mSymbol)), static_cast<int>(mFaceCard));
  }
  // Display name: suit initial and face value, as C2, H11, S15.
  std::string toString() const;

  // The two inks of the faces. The red is light enough to stay apart from the black for
  // red-green colour-blind players (who see it as a dark olive) while keeping AA text contrast
  // on the paper for everyone; the red art (suit pictures, red courts) is drawn in it too.
  static constexpr engine::Color kRed = engine::Color::rgba8(208, 40, 28);
  static constexpr engine::Color kBlack = engine::Color(0.1f, 0.1f, 0.1f, 1);
};

}  // namespace hearts
