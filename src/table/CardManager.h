#pragma once
// The card objects on the table and every motion they make: the deal, the hand layout on rows of
// 17 anchors, plays, the pass exchange, trick gathering and the rebuild of a resumed table. It
// decides nothing about the rules and reports back through its events.
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "table/PassComp.h"

namespace engine {
class Node;
}

namespace hearts {

class Card;
class Deck;
class Player;
class PhotonManager;

class CardManager : public engine::Component {
 public:
  CardManager() { skipUpdates(); }
  static constexpr int YOU = 0, LEFT = 1, TOP = 2, RIGHT = 3;
  static constexpr int ANCHORS = 17;

  std::array<engine::Node*, ANCHORS> mPlayerHolders{};
  std::array<engine::Node*, ANCHORS> mLeftCardHolders{};
  std::array<engine::Node*, ANCHORS> mTopCardHolders{};
  std::array<engine::Node*, ANCHORS> mRightCardHolders{};
  std::array<engine::Node*, 4> mDiscardTargets{};
  std::array<engine::Node*, 3> mPassTargets{};
  std::array<engine::Node*, 4> mTrickTargets{};
  engine::Node* mDeckStack = nullptr;
  PhotonManager* mPhotonMgr = nullptr;
  engine::Rect mPlayerDropArea;
  std::vector<Card*> mPlayerPassCards;
  std::vector<Player*> mPlayers;
  Deck* mCardsDeck = nullptr;
  bool mDealing = false;

  static engine::Event<>& onCardDealt();
  // The local player let go of a card over the table, or tapped it in play: the table decides
  // whether it is played.
  static engine::Event<Card*, Player*>& onCardDropComplete();
  static engine::Event<const std::array<Card*, 3>&>& onPassCardsInSlot();
  static engine::Event<>& onPassComplete();
  static engine::Event<Player*>& onTrickTaken();
  static engine::Event<>& onPassCardsNotInSlot();
  static engine::Event<>& onCardsDealtForResume();

  void setPlayers(const std::vector<Player*>& players);
  void deal();
  void dealCardsOnResume(const std::vector<std::string>& p1, const std::vector<std::string>& p2,
                         const std::vector<std::string>& p3, const std::vector<std::string>& p4);
  void sort(int playerIndex);
  void moveCardsToCenter(int playerIndex, const std::array<engine::Node*, ANCHORS>& row, bool showCards);
  // Flies a card the match has played from its seat to the table.
  void discardCard(Card* card, Player* player);
  // A card let go of but not played goes back to its place in the local hand.
  void returnToHand(Card* card);
  // A card the match refused goes back as returnToHand does, shaking briefly on the way.
  void shakeBackToHand(Card* card);
  void passCardsAmongPlayers(std::vector<PassComp> passMap);
  void moveTrickCards(std::vector<Card*> trickCards, Player* toPlayer);
  std::vector<Card*> getCardsInPassSlot() const;
  void onPassSlotClicked(int slot);
  const std::array<engine::Node*, ANCHORS>& rowOf(int seat) const;
  // The anchor a hand of n cards puts its i-th card on.
  static int anchorFor(int i, int n);

  // Hand interaction (the card's Draggable reports here).
  void onBeginDrag(Card* card);
  void onCardBeingDragged(Card* card);
  void onCardDragComplete(Card* card);
  // A tap on a card of the local hand: while passing, into the first free slot from the left; in
  // play, offered to the table as a card dropped there.
  void onCardTapped(Card* card);
  // A drag tried on a card that may not be dragged: in play, offered to the table all the same, so
  // that the refusal is shown.
  void onCardDragDenied(Card* card);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine dealRoutine();
  engine::Routine dealOneCard(int seat, Card* card, bool animate);
  engine::Routine dealToPlayer(int seat, Card* card, bool animate);
  engine::Routine sortAndSwapPositions(bool showCards);
  engine::Routine passRoutine(std::vector<PassComp> passMap);
  engine::Routine trickRoutine(std::vector<Card*> trickCards, Player* toPlayer);
  engine::Routine resumeRoutine(std::array<std::vector<std::string>, 4> hands);
  void showReceivedCards();
  static void playDealSound();
  Card* newCard(bool shown, const std::string& code = "");
  void placeOnAnchor(int seat, Card* card, engine::Node* anchor, bool showCards);
  bool putIntoPassSlot(Card* card);
  // The first pass slot without a card, from the left or from the right; -1 when all are taken.
  int freePassSlot(bool fromLeft) const;
  // Moves a card of the local hand into a free slot, and reports the pass ready once all three
  // are taken.
  void moveIntoPassSlot(Card* card, int slot);
  // In the local hand and resting on its anchor.
  bool restsInHand(const Card* card) const;
  // Raises onCardDropComplete for the card when the table is waiting for the local card.
  void offerToTable(Card* card);
  Player* playerById(int id) const;
  int seatOf(const Player* p) const;

  std::vector<engine::Event<Card*>::Subscription> dragSubs_;
};

}  // namespace hearts
