/*
 * Holds one seat's hand as a list of card pointers and controls which of those cards can be
 * dragged. Drag state lives in each card's Draggable component, and the tint is derived from it,
 * so the enabling methods set drag first and refresh the highlights afterwards. The profile
 * methods pass the seat's details on to its profile view and do nothing when there is none.
 */
#include "Player.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/Card.h"
#include "table/Draggable.h"
#include "table/Profile.h"

namespace hearts {

using engine::Color;

const std::vector<Color> Player::mMeldColors = {Color::rgba8(115, 184, 225, 100), Color::rgba8(222, 233, 113, 100),
                                                Color::rgba8(111, 213, 107, 100), Color::rgba8(136, 255, 139, 100),
                                                Color::rgba8(0, 50, 50, 100)};

namespace {
// Null for a null card, a card without a node or a node without a Draggable; setDrag then does
// nothing and dragOn answers false.
Draggable* drag(Card* c) { return c && c->node() ? c->node()->getComponent<Draggable>() : nullptr; }
void setDrag(Card* c, bool on) {
  if (auto* d = drag(c)) on ? d->enableDrag() : d->disableDrag();
}
bool dragOn(Card* c) {
  auto* d = drag(c);
  return d && d->isDragEnabled();
}
}  // namespace

// The card always goes to the end of the hand: index is no position, and only 0 marks the card as
// draggable.
void Player::addCard(Card* card, int index) {
  if (!card) return;
  mCards.push_back(card);
  if (index == 0) card->mIsDraggable = true;
}

void Player::removeCard(Card* card, int index) {
  auto it = std::find(mCards.begin(), mCards.end(), card);
  if (it == mCards.end()) return;
  mCards.erase(it);
  if (index == 0) card->mIsDraggable = false;
}

// The result matches the codes in length and order, with a null entry for each code not in the
// hand, so callers must check the entries.
std::vector<Card*> Player::getCardObjs(const std::vector<std::string>& codes) const {
  std::vector<Card*> out;
  for (const auto& code : codes) out.push_back(findCard(code));
  return out;
}

Card* Player::findCard(const std::string& code) const {
  for (Card* c : mCards)
    if (c->mCardStr == code) return c;
  return nullptr;
}

Card* Player::findCard(rules::Card card) const {
  for (Card* c : mCards)
    if (c->rulesCard() == card) return c;
  return nullptr;
}

// Only the pointers are dropped; the card objects are not deleted here.
void Player::setDefaluts(bool isNewGame) {
  mCards.clear();
  mIsCardDropped = false;
  mIsPassOver = false;
  (void)isNewGame;
}

// An empty set locks and tints the whole hand.
void Player::markLegal(rules::CardSet on) {
  for (Card* c : mCards) setDrag(c, on.contains(c->rulesCard()));
  highlightCards();
}

void Player::enableDragForAll(CardSymbols exceptSuit) {
  for (Card* c : mCards) setDrag(c, exceptSuit == CardSymbols::None || c->mSymbol != exceptSuit);
  highlightCards();
}

void Player::enableDragForPass() { enableDragForAll(CardSymbols::None); }

void Player::disableDrag() {
  for (Card* c : mCards) setDrag(c, false);
}

// Clears the tint too, so the hand looks plain, not forbidden, while another seat plays.
void Player::disableDragForOthersTurn() {
  for (Card* c : mCards) {
    setDrag(c, false);
    c->setHighlighted(false);
  }
}

void Player::highlightCards() {
  for (Card* c : mCards) {
    if (dragOn(c))
      c->setHighlighted(false);
    else
      c->setHighlighted(mMeldColors[1], true);
  }
}

// Belongs after markLegal or enableDragForAll, as either one sets every card's drag state anew and
// would undo this lock.
void Player::disableQSpade() {
  for (Card* c : mCards)
    if (c->mSymbol == CardSymbols::Spade && c->mFaceCard == GameConsts::FaceCards::Queen) {
      setDrag(c, false);
      c->setHighlighted(mMeldColors[1], true);
    }
}

void Player::enabl2Club() {
  for (Card* c : mCards)
    if (c->mSymbol == CardSymbols::Club && c->mFaceCard == GameConsts::FaceCards::Two) setDrag(c, true);
}

// Also true for an empty hand.
bool Player::isHavingAllHearts() const {
  return std::all_of(mCards.begin(), mCards.end(), [](Card* c) { return c->mSymbol == CardSymbols::Heart; });
}

void Player::updateProfileInfo() {
  if (mProfile) mProfile->show(mName, mGuestProfID, mBetAmount, true);
}

void Player::updateProfileInfo(const std::string& name, const std::string& /*playfabid*/, const std::string& avatarUrl,
                               int betAmount, bool /*forcePull*/) {
  if (!mProfile) return;
  int picture = 0;
  try {
    // "12" gives picture 12; text that does not start with a number, or a number too large for
    // int, throws and gives picture 0.
    picture = std::stoi(avatarUrl);
  } catch (...) {
    picture = 0;  // an address: fetched pictures arrive with the backend
  }
  mProfile->show(name, picture, betAmount, false);
}

void Player::enableProfiles() {
  if (mProfile) mProfile->setVisible(true);
}
void Player::hideProfile() {
  if (mProfile) mProfile->setVisible(false);
}
void Player::showBetAmountAnim() {
  if (mProfile) mProfile->showBetAmount(true);
}
void Player::hideBetAmount() {
  if (mProfile) mProfile->showBetAmount(false);
}
void Player::enableProfile(bool on) {
  if (mProfile) mProfile->selectProfile(on);
}

}  // namespace hearts
