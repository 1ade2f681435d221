/*
 * Keeps the deck as a list of codes and makes card objects only as they are dealt. A deal reads
 * the code at mDeckTopPtr, and makeCard then reuses a card from mSpare or builds a new one. Cards
 * come back through recycle, which clears their table state and parks them in mSpare for a later
 * deal.
 */
#include "Deck.h"

#include <algorithm>
#include <cstdio>

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/Card.h"
#include "game/CardTheme.h"
#include "rules/CardCode.h"

namespace hearts {

void Deck::buildOrdered() {
  mDeck.clear();
  mDeckTopPtr = 0;
  // With NUM_OF_DECK at 1 this gives 52 codes, from "2,c," to "a,d,"; each further copy appends
  // the same 52 again.
  for (int copy = 0; copy < NUM_OF_DECK; ++copy)
    for (const auto& suit : mCardSymbols)
      for (const auto& face : mCardFaceValues) mDeck.push_back(face + "," + suit + ",");
}

void Deck::createDeck() {
  buildOrdered();
  mDeck = shuffle(std::move(mDeck));
}

std::vector<std::string> Deck::shuffle(std::vector<std::string> codes) {
  std::vector<std::string> out;
  out.reserve(codes.size());
  while (!codes.empty()) {
    // The index must stay below codes.size(), as it is used unchecked on the next two lines.
    int i = engine::Random::range(0, static_cast<int>(codes.size()));
    out.push_back(std::move(codes[i]));
    codes.erase(codes.begin() + i);
  }
  return out;
}

void Deck::setDeck(const std::vector<std::string>& codes) { mDeck = codes; }

Card* Deck::makeCard(const std::string& code) {
  // Cards become siblings of the deck's node, or its children when that node has no parent.
  engine::Node* parent = node() && node()->parent() ? node()->parent() : node();
  if (!parent) return nullptr;
  // The code is parsed before a spare is taken, so a bad code costs no spare and falls through to
  // the error path below.
  if (!mSpare.empty() && rules::CardCode::parse(code)) {
    Card* spare = mSpare.back();
    mSpare.pop_back();
    spare->setFromCode(code);
    return spare;
  }
  Card* card = CardTheme::build(parent, mThemeIndex);
  if (!card->setFromCode(code)) {
    std::fprintf(stderr, "hearts: deck holds \"%s\", which is not a card\n", code.c_str());
    // Detaching hands over ownership of the node, and the reset destroys it along with the
    // half-made card.
    card->node()->setParent(nullptr, false).reset();
    return nullptr;
  }
  return card;
}

Card* Deck::getCard() {
  if (mDeckTopPtr < 0 || mDeckTopPtr >= static_cast<int>(mDeck.size())) return nullptr;
  const std::string code = mDeck[mDeckTopPtr];
  Card* card = makeCard(code);
  if (!card) return nullptr;
  // The code and the pointer move on only once a card exists, so a failed call leaves both as they
  // were.
  mCardStr = code;
  ++mDeckTopPtr;
  return card;
}

Card* Deck::getCard(const std::string& code) {
  auto it = std::find(mDeck.begin(), mDeck.end(), code);
  if (it == mDeck.end()) {
    std::fprintf(stderr, "hearts: card \"%s\" is not in the deck\n", code.c_str());
    return nullptr;
  }
  Card* card = makeCard(code);
  if (!card) return nullptr;
  mCardStr = code;
  ++mDeckTopPtr;
  return card;
}

void Deck::recycle(Card* card) {
  // A card may be reached twice as a table is cleared (the last trick's cards are in the winner's
  // pile too); a second recycle would hand the one card out twice.
  if (std::find(mSpare.begin(), mSpare.end(), card) != mSpare.end()) return;
  engine::Node* parent = node() && node()->parent() ? node()->parent() : node();
  if (!card || !card->node() || !parent) return;
  engine::Node* n = card->node();
  // Running tweens are stopped first; otherwise they could go on moving the parked card after its
  // position is reset.
  engine::Tweens::instance().killTarget(n);
  n->setParent(parent, false);
  n->setActive(false);
  n->setLocalPosition({0, 0});
  n->setLocalRotation(0);
  n->setLocalScale(1.f);
  card->setHighlighted(false);
  card->mPlayerID = -1;
  card->mIsPlayerCard = card->mIsDeckCard = card->mIsDraggable = false;
  mSpare.push_back(card);
}

void Deck::remove2Diamond() {
  // Only the first match is erased, so one deck drops from 52 codes to 51; without a match nothing
  // changes.
  auto it = std::find(mDeck.begin(), mDeck.end(), "2,d,");
  if (it != mDeck.end()) mDeck.erase(it);
}

void Deck::turnFaceDown(Card* card) {
  if (card) card->setFaceHidden();
}

void Deck::turnFaceUp(Card* card) {
  if (card) card->setFaceVisible();
}

}  // namespace hearts
