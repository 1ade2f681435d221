/*
 * Moves the cards of a round between the deck, the hands, the pass slots, the discard places and
 * the trick piles, and reports finished stages through static events. Timed sequences run as
 * routines, while the drag and tap handlers answer the local player. A hand's order in mCards
 * decides where its cards lie, so a change to a hand is followed by a sort where needed and then
 * by moveCardsToCenter. Setting a new parent keeps a card where it is on screen, and a tween to
 * the local origin brings it to its new place.
 */
#include "CardManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "game/Card.h"
#include "game/CardComparers.h"
#include "game/Deck.h"
#include "table/Draggable.h"
#include "table/PhotonManager.h"
#include "table/Player.h"
#include "table/TableLayout.h"
#include "table/TableTimings.h"
#include "support/SoundManager.h"
#include "ui/AudioClips.h"

namespace hearts {

using namespace engine;
namespace t = timings;

namespace {
// A refused card's shake: a few units either way, three swings dying out over a third of a second.
constexpr double kShakeTime = 0.3;
constexpr float kShakeReach = 8.f;
constexpr float kShakeSwings = 3.f;
}  // namespace

// Each event is a static inside its function, built at the first call, so a subscriber may come
// before any manager exists. All managers share the same events.
Event<>& CardManager::onCardDealt() {
  static Event<> e;
  return e;
}
Event<Card*, Player*>& CardManager::onCardDropComplete() {
  static Event<Card*, Player*> e;
  return e;
}
Event<const std::array<Card*, 3>&>& CardManager::onPassCardsInSlot() {
  static Event<const std::array<Card*, 3>&> e;
  return e;
}
Event<>& CardManager::onPassComplete() {
  static Event<> e;
  return e;
}
Event<Player*>& CardManager::onTrickTaken() {
  static Event<Player*> e;
  return e;
}
Event<>& CardManager::onPassCardsNotInSlot() {
  static Event<> e;
  return e;
}
Event<>& CardManager::onCardsDealtForResume() {
  static Event<> e;
  return e;
}

// The callbacks capture this manager, so their handles are kept in dragSubs_ and given up in
// onDisable, before the manager can be gone.
void CardManager::onEnable() {
  dragSubs_.push_back(Draggable::onDragBegin().subscribe([this](Card* c) { onBeginDrag(c); }));
  dragSubs_.push_back(Draggable::onCardDrag().subscribe([this](Card* c) { onCardBeingDragged(c); }));
  dragSubs_.push_back(Draggable::onDragComplete().subscribe([this](Card* c) { onCardDragComplete(c); }));
  dragSubs_.push_back(Draggable::onCardTap().subscribe([this](Card* c) { onCardTapped(c); }));
  dragSubs_.push_back(Draggable::onDragDenied().subscribe([this](Card* c) { onCardDragDenied(c); }));
}

void CardManager::onDisable() { dragSubs_.clear(); }

// The list is in seat order: the methods below index mPlayers by seat, and others use mSeatID for
// the same purpose, so a player's index and mSeatID must agree. The local player is at YOU.
void CardManager::setPlayers(const std::vector<Player*>& players) {
  mPlayers = players;
  if (!mCardsDeck) mCardsDeck = node()->getComponent<Deck>();
  // A resumed game may bring another seat count than the table was built for.
  const int seats = static_cast<int>(players.size());
  for (int s = 0; s < 4; ++s)
    if (mDiscardTargets[s]) mDiscardTargets[s]->setLocalPosition(Vec3(layout::discardAt(seats, s)));
}

const std::array<Node*, CardManager::ANCHORS>& CardManager::rowOf(int seat) const {
  switch (seat) {
    case LEFT: return mLeftCardHolders;
    case TOP: return mTopCardHolders;
    case RIGHT: return mRightCardHolders;
    default: return mPlayerHolders;
  }
}

Player* CardManager::playerById(int id) const {
  for (Player* p : mPlayers)
    if (p->mID == id) return p;
  return nullptr;
}

int CardManager::seatOf(const Player* p) const { return p ? p->mSeatID : 0; }

// An empty code takes whatever card the deck gives next, any other code asks for that card, and
// nullptr comes back when the deck has none to give. The card starts face down with its drag
// disabled, whatever state an earlier round left it in.
Card* CardManager::newCard(bool shown, const std::string& code) {
  Card* card = code.empty() ? mCardsDeck->getCard() : mCardsDeck->getCard(code);
  if (!card) return nullptr;
  // A card back from an earlier round keeps its drag handler.
  Draggable* drag = card->node()->getComponent<Draggable>();
  if (!drag) drag = card->node()->addComponent<Draggable>();
  drag->CardComp = card;
  drag->disableDrag();
  card->node()->setLocalScale(1.f);
  card->node()->setAsLastSibling();
  card->node()->setActive(shown);
  card->setFaceHidden();
  return card;
}

void CardManager::deal() { startRoutine(dealRoutine()); }

void CardManager::playDealSound() {
  if (auto* s = SoundManager::instance()) s->PlayOneShot(AudioClips::CardDeal, 1.f);
}

Routine CardManager::dealRoutine() {
  co_await WaitSeconds{t::DEAL_WAIT_BEFORE};
  int seats = static_cast<int>(mPlayers.size());
  // This has to come before the count below. With three seats, a 52-card deck less one card leaves
  // 51, which is 17 for each.
  if (seats == 3) mCardsDeck->remove2Diamond();
  int total = static_cast<int>(mCardsDeck->mDeck.size());
  mDealing = true;
  if (mPhotonMgr && mPhotonMgr->isConnected()) mPhotonMgr->mIsDealing = true;
  int seat = 0;
  // Online the deal begins at the master's seat, otherwise at seat 0. With four seats and the
  // master at 2, the cards go to 2, 3, 0, 1 and round again.
  if (mPhotonMgr && mPhotonMgr->isConnected() && mPhotonMgr->masterSeat() >= 0) seat = mPhotonMgr->masterSeat();
  for (int i = 0; i < total && seats > 0; ++i) {
    if (seat == YOU) playDealSound();
    // The card's routine is started but not awaited, so a new card leaves every frame while
    // earlier ones are still in flight.
    startRoutine(dealOneCard(seat, nullptr, true));
    seat = (seat + 1) % seats;
    co_await WaitFrames{1};
  }
  if (mDeckStack) mDeckStack->setActive(false);
  co_await WaitSeconds{t::DEAL_AFTER_STACK};
  // The hands are sorted before the layout because a card's index in its hand picks its anchor.
  // The local hand takes the route through sortAndSwapPositions, the others go straight to the
  // centred row.
  for (int s = 0; s < seats; ++s) sort(s);
  startRoutine(sortAndSwapPositions(true));
  for (int s = 1; s < seats; ++s) moveCardsToCenter(s, rowOf(s), true);
  co_await WaitSeconds{t::DEAL_SETTLE};
  co_await WaitSeconds{t::DEAL_EVENT_DELAY};
  onCardDealt().raise();
}

Routine CardManager::dealOneCard(int seat, Card* card, bool animate) {
  if (!card) card = newCard(animate);
  if (!card) co_return;
  card->mIsDeckCard = false;
  startRoutine(dealToPlayer(seat, card, animate));
  co_await WaitSeconds{t::DEAL_ONE_CARD_WAIT};
}

// The card joins the hand first, so the count already includes it: the fifth card finds n = 5 and
// flies to anchor 4. These places run from the start of the row and are provisional; the caller
// centres the row once the deal is over.
Routine CardManager::dealToPlayer(int seat, Card* card, bool animate) {
  if (seat < 0 || seat >= static_cast<int>(mPlayers.size())) co_return;
  Player* p = mPlayers[seat];
  p->addCard(card, seat);
  card->mIsPlayerCard = false;
  card->mIsDraggable = false;
  card->mPlayerID = p->mID;
  card->node()->setActive(animate);
  int n = static_cast<int>(p->mCards.size());
  Node* anchor = rowOf(seat)[std::clamp(n - 1, 0, ANCHORS - 1)];
  Node* cn = card->node();
  // A dealt card leaves from the top of the deck at the deck's size, and turns to its row on the
  // way.
  if (animate && mDeckStack) {
    cn->setWorldPosition(mDeckStack->worldPosition());
    cn->setWorldRotation(0);
  }
  cn->setParent(anchor, true);
  const float scale = seat == YOU ? t::PLAYER_CARD_SCALE : t::OPPNT_CARD_SCALE;
  if (seat == YOU)
    card->setFaceVisible();
  else
    card->setFaceHidden();
  cn->setAsLastSibling();
  if (animate) {
    // Every dealt card starts at the opponents' scale, and the tween below takes the local
    // player's cards to their own scale on the way.
    cn->setLocalScale(t::OPPNT_CARD_SCALE);
    auto& tw = Tweens::instance();
    tw.moveLocal(cn, {0, 0}, t::DEAL_MOVE).setEase(Ease::OutCubic);
    tw.rotateLocal(cn, 0, t::DEAL_MOVE);
    tw.scaleTo(cn, {scale, scale}, t::DEAL_MOVE);
  } else {
    cn->setLocalScale(scale);
    cn->setLocalRotation(0);  // the anchor's rotation, as its child
    cn->setLocalPosition({0, 0});
  }
  co_await WaitSeconds{t::DEAL_TO_PLAYER_WAIT};
}

// The sort is stable, so cards that handOrder treats as equal keep their order. Only the list
// changes here; the cards move when the row is next laid out.
void CardManager::sort(int playerIndex) {
  if (playerIndex < 0 || playerIndex >= static_cast<int>(mPlayers.size())) return;
  auto& cards = mPlayers[playerIndex]->mCards;
  std::stable_sort(cards.begin(), cards.end(), handOrder);
}

// Works in two steps: card i goes to anchor i first, and a frame later moveCardsToCenter replaces
// those moves with the centred layout. A hand of fewer than two cards skips the first step.
Routine CardManager::sortAndSwapPositions(bool showCards) {
  Player* me = mPlayers.empty() ? nullptr : mPlayers[YOU];
  if (me && me->mCards.size() > 1) {
    for (size_t i = 0; i < me->mCards.size() && i < ANCHORS; ++i) {
      Card* c = me->mCards[i];
      c->node()->setParent(mPlayerHolders[i], true);
      if (showCards) {
        Tweens::instance().moveLocal(c->node(), {0, 0}, t::LAYOUT_MOVE).onComplete([c] {
          c->mCardCurPos = Vec3(c->node()->worldPosition());
        });
      } else {
        c->node()->setLocalPosition({0, 0});
        c->mCardCurPos = Vec3(c->node()->worldPosition());
      }
    }
  }
  co_await WaitFrames{1};
  moveCardsToCenter(YOU, mPlayerHolders, showCards);
  co_await WaitFrames{1};
}

// Spreads n cards around the middle anchor, the first half to its left and the rest from the
// middle on. Five cards give firstHalf 2 and land on mid-2, mid-1, mid, mid+1 and mid+2. Four
// cards land on mid-2 to mid+1, one anchor further to the left than to the right.
int CardManager::anchorFor(int i, int n) {
  const int mid = ANCHORS / 2;
  if (n <= 1) return mid;
  int firstHalf = std::max(1, n / 2);
  if (i < firstHalf) return mid - (firstHalf - i);
  return mid + (i - firstHalf);
}

void CardManager::placeOnAnchor(int seat, Card* card, Node* anchor, bool showCards) {
  Node* cn = card->node();
  cn->setActive(showCards);
  // Tweens still running on the card are ended first, or an unfinished flight would go on pulling
  // it towards its old place.
  Tweens::instance().killTarget(cn);
  cn->setParent(anchor, true);
  cn->setAsLastSibling();
  float scale = seat == YOU ? t::PLAYER_CARD_SCALE : t::OPPNT_CARD_SCALE;
  if (showCards) {
    // mCardCurPos is taken when the move has ended, since before that the world position is a
    // point on the way.
    Tweens::instance().moveLocal(cn, {0, 0}, t::LAYOUT_MOVE).setEase(Ease::OutQuad).onComplete([card, seat] {
      if (seat == YOU) card->mCardCurPos = Vec3(card->node()->worldPosition());
    });
    Tweens::instance().rotateLocal(cn, 0, t::LAYOUT_ROTATE);
    Tweens::instance().scaleTo(cn, {scale, scale}, t::LAYOUT_SCALE);
  } else {
    cn->setLocalPosition({0, 0});
    cn->setLocalRotation(0);
    cn->setLocalScale(scale);
    if (seat == YOU) card->mCardCurPos = Vec3(cn->worldPosition());
  }
  // The local player's cards keep their drag state through a layout; cards in other seats are
  // turned face down and locked each time.
  if (seat == YOU) {
    card->setFaceVisible();
  } else {
    card->setFaceHidden();
    if (auto* d = cn->getComponent<Draggable>()) d->disableDrag();
  }
}

// Lays out the whole hand from the current order of mCards. It is called again after a card joins
// or leaves, so the remaining cards close up around the middle.
void CardManager::moveCardsToCenter(int playerIndex, const std::array<Node*, ANCHORS>& row, bool showCards) {
  if (playerIndex < 0 || playerIndex >= static_cast<int>(mPlayers.size())) return;
  auto& cards = mPlayers[playerIndex]->mCards;
  int n = static_cast<int>(cards.size());
  for (int i = 0; i < n; ++i) {
    int a = anchorFor(i, n);
    if (a < 0 || a >= ANCHORS) continue;  // more cards than anchors cannot be dealt
    placeOnAnchor(playerIndex, cards[i], row[a], showCards);
  }
}

// A dragged card is still listed in the hand, so laying out the row puts it back on its anchor.
// That layout also replaces the scale tween started here with its own.
void CardManager::returnToHand(Card* card) {
  if (!card || mPlayers.empty()) return;
  Tweens::instance().scaleTo(card->node(), {1, 1}, t::DROP_BACK_SCALE);
  moveCardsToCenter(YOU, mPlayerHolders, true);
}

void CardManager::discardCard(Card* card, Player* player) {
  if (!card || !player) return;
  int seat = seatOf(player);
  Node* target = mDiscardTargets[seat];
  Node* cn = card->node();
  Tweens::instance().killTarget(cn);
  // The card becomes a sibling of the target, so the target's local position and rotation can
  // serve directly as the end of the flight.
  cn->setParent(target->parent(), true);
  cn->setAsLastSibling();
  cn->setActive(true);
  card->setFaceVisible();
  card->setHighlighted(false);
  auto& tw = Tweens::instance();
  tw.scaleTo(cn, {t::DISCARD_SCALE, t::DISCARD_SCALE}, t::DISCARD_FLIGHT);
  tw.rotateLocal(cn, target->localRotation(), t::DISCARD_FLIGHT);
  tw.moveLocal(cn, target->localPosition(), t::DISCARD_FLIGHT).setEase(Ease::OutCubic).onComplete([this, card, player] {
    // The card leaves the hand only on landing, and the row closes up then. Until that moment it
    // is still in mCards, which is why restsInHand also looks at the parent node.
    player->removeCard(card, player->mSeatID);
    moveCardsToCenter(player->mSeatID, rowOf(player->mSeatID), true);
  });
}

void CardManager::passCardsAmongPlayers(std::vector<PassComp> passMap) {
  startRoutine(passRoutine(std::move(passMap)));
}

// The pass list is taken by value so that the routine owns it: the caller's copy may be gone after
// the first wait. Passes naming an unknown player are skipped.
Routine CardManager::passRoutine(std::vector<PassComp> passMap) {
  co_await WaitSeconds{t::PASS_START};
  mPlayerPassCards.clear();
  for (const PassComp& pass : passMap) {
    Player* from = playerById(pass.mFromPlayerId);
    Player* to = playerById(pass.mToPlayerId);
    if (!from || !to) continue;
    std::vector<Card*> cards = pass.mCardsObjs;
    // A pass may carry the card objects or only their codes; codes are looked up in the giver's
    // hand as it stands at this point.
    if (cards.empty()) cards = from->getCardObjs(pass.mCardsStr);
    for (Card* c : cards) {
      if (!c) continue;
      from->removeCard(c, from->mSeatID);
      to->addCard(c, to->mSeatID);
      // The owner must follow the card, because trickRoutine finds the winning card by comparing
      // mPlayerID with the winner's id.
      c->mPlayerID = to->mID;
      if (auto* d = c->node()->getComponent<Draggable>()) d->disableDrag();
      if (to->mSeatID == YOU) mPlayerPassCards.push_back(c);
      co_await WaitFrames{1};
    }
  }
  co_await WaitSeconds{t::PASS_SETTLE};
  // All hands are sorted and laid out only after every pass is done, since one player can both
  // give and receive.
  for (size_t s = 0; s < mPlayers.size(); ++s) sort(static_cast<int>(s));
  for (size_t s = 0; s < mPlayers.size(); ++s) moveCardsToCenter(static_cast<int>(s), rowOf(static_cast<int>(s)), true);
  co_await WaitSeconds{t::PASS_EVENT};
  // Comes after the layout, because the rise is a further move on top of it.
  showReceivedCards();
  onPassComplete().raise();
}

void CardManager::showReceivedCards() {
  for (Card* c : mPlayerPassCards) {
    Node* cn = c->node();
    // The hand layout's own move would pull the card back down; the rise starts where it ends.
    Vec3 raised{0, -t::PASS_RISE_HEIGHT, 0};
    Tweens::instance().moveLocal(cn, raised, t::PASS_RISE).setDelay(t::LAYOUT_MOVE).setEase(Ease::OutQuad);
  }
  // Clearing the list moves no card: a raised card goes back to its anchor's origin when the hand
  // is next laid out.
  invoke("clearPassCards", t::PASS_RISE_CLEAR + t::LAYOUT_MOVE, [this] { mPlayerPassCards.clear(); });
}

void CardManager::moveTrickCards(std::vector<Card*> trickCards, Player* toPlayer) {
  startRoutine(trickRoutine(std::move(trickCards), toPlayer));
}

// Gathers the trick on the winner's card and then sends it to the winner's pile. toPlayer must not
// be null. When no card carries the winner's id, the gathering is skipped and the cards go to the
// pile from where they lie.
Routine CardManager::trickRoutine(std::vector<Card*> trickCards, Player* toPlayer) {
  co_await WaitSeconds{t::TRICK_WAIT};
  playDealSound();
  Card* winnerCard = nullptr;
  for (Card* c : trickCards)
    if (c->mPlayerID == toPlayer->mID) winnerCard = c;
  if (winnerCard) {
    double delay = 0;
    for (Card* c : trickCards) {
      if (c == winnerCard) continue;
      // Under the same parent, the winning card's local position means the same place for this
      // card. The delay grows by one stagger per card, so the first leaves at once, the second
      // after one stagger and the third after two.
      c->node()->setParent(winnerCard->node()->parent(), true);
      Tweens::instance().moveLocal(c->node(), winnerCard->node()->localPosition(), t::TRICK_GATHER).setDelay(delay);
      Tweens::instance().rotateLocal(c->node(), winnerCard->node()->localRotation(), t::TRICK_GATHER).setDelay(delay);
      delay += t::TRICK_GATHER_STAGGER;
    }
    winnerCard->node()->setAsLastSibling();
  }
  co_await WaitSeconds{t::TRICK_GATHER_WAIT};
  Node* pile = mTrickTargets[seatOf(toPlayer)];
  for (Card* c : trickCards) {
    Node* cn = c->node();
    // A gathering move that has not ended would compete with the move to the pile.
    Tweens::instance().killTarget(cn);
    cn->setParent(pile, true);
    Tweens::instance().moveLocal(cn, {0, 0}, t::TRICK_TO_PILE).setEase(Ease::InOutQuad);
    Tweens::instance().scaleTo(cn, {layout::kPileScale, layout::kPileScale}, t::TRICK_TO_PILE);
    Tweens::instance().rotateLocal(cn, 0, t::TRICK_TO_PILE).onComplete([c] { c->setFaceHidden(); });
    toPlayer->mTrickCards.push_back(c);
    co_await WaitFrames{1};
  }
  // Raised after the last card was added, so listeners find the whole trick in mTrickCards, though
  // the last flights may still be running.
  onTrickTaken().raise(toPlayer);
}

std::vector<Card*> CardManager::getCardsInPassSlot() const {
  std::vector<Card*> out;
  for (Node* slot : mPassTargets)
    for (auto& ch : slot->children())
      if (auto* c = ch->getComponent<Card>()) out.push_back(c);
  return out;
}

// Looks through the slots as 0, 1, 2 from the left or 2, 1, 0 from the right and returns the first
// without a card, or -1 when all three are taken. Children that are not cards do not fill a slot.
int CardManager::freePassSlot(bool fromLeft) const {
  for (int k = 0; k < 3; ++k) {
    const int i = fromLeft ? k : 2 - k;
    const Node* slot = mPassTargets[i];
    bool holdsCard = false;
    for (const auto& ch : slot->children()) holdsCard = holdsCard || ch->getComponent<Card>() != nullptr;
    if (!holdsCard) return i;
  }
  return -1;
}

bool CardManager::putIntoPassSlot(Card* card) {
  // A dragged card would visit every free slot in turn and so ends in the last free one.
  const int slot = freePassSlot(false);
  if (slot < 0) return false;
  moveIntoPassSlot(card, slot);
  return true;
}

// Expects a free slot, which both callers get from freePassSlot, and a local player in mPlayers.
void CardManager::moveIntoPassSlot(Card* card, int slot) {
  Player* me = mPlayers[YOU];
  Node* cn = card->node();
  auto& tw = Tweens::instance();
  tw.killTarget(cn);
  cn->setParent(mPassTargets[slot], true);
  tw.moveLocal(cn, {0, 0}, t::INTO_SLOT).setEase(Ease::OutCubic);
  tw.rotateLocal(cn, 0, t::INTO_SLOT);
  tw.scaleTo(cn, {t::DISCARD_SCALE, t::DISCARD_SCALE}, t::INTO_SLOT);
  // Removed before the layout, which would otherwise take the card out of the slot and back to an
  // anchor.
  me->removeCard(card, YOU);
  moveCardsToCenter(YOU, mPlayerHolders, true);
  if (auto* d = cn->getComponent<Draggable>()) d->disableDrag();
  // Only the card that fills the last slot gets past this line. The event then lists the cards by
  // slot from left to right, not in the order they were chosen.
  if (getCardsInPassSlot().size() != 3) return;
  std::array<Card*, 3> bySlot{};
  for (int i = 0; i < 3; ++i)
    for (auto& ch : mPassTargets[i]->children())
      if (auto* c = ch->getComponent<Card>()) bySlot[i] = c;
  onPassCardsInSlot().raise(bySlot);
}

void CardManager::onPassSlotClicked(int slot) {
  if (slot < 0 || slot > 2 || mPlayers.empty()) return;
  Node* s = mPassTargets[slot];
  Card* card = nullptr;
  for (auto& ch : s->children())
    if (auto* c = ch->getComponent<Card>()) card = c;
  if (!card) return;
  // moveIntoPassSlot locked the card; it must be draggable again to be chosen a second time.
  if (auto* d = card->node()->getComponent<Draggable>()) d->enableDrag();
  mPlayers[YOU]->addCard(card, YOU);
  sort(YOU);
  // The slot is emptied here, as the layout gives the card an anchor for its parent.
  moveCardsToCenter(YOU, mPlayerHolders, true);
  // Raised for any card taken back, also when fewer than three were in the slots.
  onPassCardsNotInSlot().raise();
}

void CardManager::onBeginDrag(Card* card) {
  if (!card) return;
  Node* cn = card->node();
  Vec2 s = cn->localScale();
  // Grows the card from its present scale: at 1 it goes to 1.1.
  Tweens::instance().scaleTo(cn, {s.x + 0.1f, s.y + 0.1f}, t::PICK_UP_SCALE);
  // Out of its anchor into the row, drawn above the whole hand.
  Node* anchor = cn->parent();
  if (anchor && anchor->parent()) {
    cn->setParent(anchor->parent(), true);
    cn->setAsLastSibling();
  }
}

void CardManager::onCardBeingDragged(Card*) {}

// A card dropped inside the hand's own area goes home. Elsewhere, it is offered to the table once
// the pass is over, and before that it goes to a pass slot, or home when all three are full.
void CardManager::onCardDragComplete(Card* card) {
  if (!card || mPlayers.empty()) return;
  Player* me = mPlayers[YOU];
  Node* cn = card->node();
  // The drop area is in the table's units, as every place on it.
  if (mPlayerDropArea.contains(node()->worldToLocal(cn->worldPosition()))) {
    Tweens::instance().scaleTo(cn, {1, 1}, t::DROP_BACK_SCALE);
    moveCardsToCenter(YOU, mPlayerHolders, true);
    return;
  }
  if (me->mIsPassOver) {
    // The card stays in the hand's list and lies where it was dropped; this method neither plays
    // it nor sends it back, leaving that to the event's listeners.
    onCardDropComplete().raise(card, me);
    return;
  }
  if (!putIntoPassSlot(card)) {
    Tweens::instance().scaleTo(cn, {1, 1}, t::NO_SLOT_SCALE);
    moveCardsToCenter(YOU, mPlayerHolders, true);
  }
}

bool CardManager::restsInHand(const Card* card) const {
  if (!card || mPlayers.empty()) return false;
  const auto& hand = mPlayers[YOU]->mCards;
  // On its anchor, not on its way to the table or a slot: a card in flight is still listed in the
  // hand until it lands.
  const Node* at = card->node()->parent();
  return std::find(hand.begin(), hand.end(), card) != hand.end() &&
         std::find(mPlayerHolders.begin(), mPlayerHolders.end(), at) != mPlayerHolders.end();
}

void CardManager::offerToTable(Card* card) {
  // Only while the table waits for the local card, which is when some card of the hand can be
  // dragged: out of turn nothing in the hand moves, and a tap or a tried drag asks nothing either.
  const auto& hand = mPlayers[YOU]->mCards;
  // One draggable card anywhere in the hand is enough, so the offered card may itself be locked
  // and still reach the listeners, who can answer with shakeBackToHand.
  const bool open = std::any_of(hand.begin(), hand.end(), [](const Card* c) {
    const auto* d = c->node()->getComponent<Draggable>();
    return d && d->isDragEnabled();
  });
  if (open) onCardDropComplete().raise(card, mPlayers[YOU]);
}

void CardManager::onCardTapped(Card* card) {
  // A second tap on a card already flying to the table or a slot ends here, because its parent is
  // no longer an anchor.
  if (!restsInHand(card)) return;
  if (mPlayers[YOU]->mIsPassOver) {
    offerToTable(card);
    return;
  }
  // Passing: the hand is open for the pass while its cards can be dragged, and a tap fills the slots
  // from the left, the order they are read in.
  const auto* d = card->node()->getComponent<Draggable>();
  const int slot = freePassSlot(true);
  if (d && d->isDragEnabled() && slot >= 0) moveIntoPassSlot(card, slot);
}

void CardManager::onCardDragDenied(Card* card) {
  // While passing, a card that cannot be dragged belongs to a pass already made.
  if (!restsInHand(card) || !mPlayers[YOU]->mIsPassOver) return;
  offerToTable(card);
}

void CardManager::shakeBackToHand(Card* card) {
  if (!card || mPlayers.empty()) return;
  // Lays out the whole hand first, which also puts the card back on an anchor; a card that is not
  // in the hand fails the next check and gets no shake.
  returnToHand(card);
  if (!restsInHand(card)) return;
  // The layout's move for this card gives way to one that shakes it side to side on the way home and
  // comes to rest on the anchor as the layout's would.
  Node* cn = card->node();
  auto& tw = Tweens::instance();
  tw.killTarget(cn);
  tw.rotateLocal(cn, 0, t::LAYOUT_ROTATE);
  tw.scaleTo(cn, {t::PLAYER_CARD_SCALE, t::PLAYER_CARD_SCALE}, t::LAYOUT_SCALE);
  // Shared by the two callbacks, which outlive this call: the first stores the starting point when
  // the tween begins, the second reads it on each step.
  auto from = std::make_shared<Vec3>();
  const double duration = std::max(t::LAYOUT_MOVE, kShakeTime);
  auto start = [cn, from] { *from = cn->localPosition(); };
  auto apply = [cn, from](float p) {
    // Two motions are added: the way home, shrinking from 1 to 0, and a sine of three full swings
    // whose reach fades. At p = 0.25 the sine is -1 and the swing is -8 * 0.75 = -6 units. At p =
    // 1 both are zero, so the card ends on the anchor's origin.
    const float away = 1.f - evaluate(Ease::OutQuad, p);
    const float swing = kShakeReach * (1.f - p) * std::sin(p * kShakeSwings * 2.f * std::numbers::pi_v<float>);
    cn->setLocalPosition({from->x * away + swing, from->y * away, from->z * away});
  };
  // The tween itself runs linearly because apply already eases the way home; another curve would
  // bend the motion twice.
  tw.run(cn, cn->lifeToken(), duration, start, apply).setEase(Ease::Linear).onComplete([card] {
    card->mCardCurPos = Vec3(card->node()->worldPosition());
  });
}

void CardManager::dealCardsOnResume(const std::vector<std::string>& p1, const std::vector<std::string>& p2,
                                    const std::vector<std::string>& p3, const std::vector<std::string>& p4) {
  startRoutine(resumeRoutine({p1, p2, p3, p4}));
}

// Rebuilds the hands without flights: the cards are created hidden, placed directly and then shown
// together. hands[s] belongs to seat s, and empty codes or cards the deck cannot give are left
// out.
Routine CardManager::resumeRoutine(std::array<std::vector<std::string>, 4> hands) {
  // A resumed round is past its deal: the deck is in the hands.
  if (mDeckStack) mDeckStack->setActive(false);
  int seats = static_cast<int>(mPlayers.size());
  for (int s = 0; s < seats && s < 4; ++s)
    for (const auto& code : hands[s]) {
      if (code.empty()) continue;
      Card* c = newCard(false, code);
      if (c) startRoutine(dealOneCard(s, c, false));
    }
  // Gives the routines started above time to put their cards into the hands before these are
  // sorted.
  co_await WaitSeconds{t::RESUME_LAYOUT_WAIT};
  for (int s = 0; s < seats; ++s) sort(s);
  startRoutine(sortAndSwapPositions(false));
  for (int s = 1; s < seats; ++s) moveCardsToCenter(s, rowOf(s), false);
  // The local hand is centred a frame after its routine starts, and that layout sets its cards
  // inactive again, so showing them has to wait until it is over.
  co_await WaitSeconds{t::RESUME_SHOW_WAIT};
  for (Player* p : mPlayers)
    for (Card* c : p->mCards) c->node()->setActive(true);
  onCardsDealtForResume().raise();
}

}  // namespace hearts
