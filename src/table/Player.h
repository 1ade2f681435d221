#pragma once
// A seat as the table shows it: the card objects of its hand and trick pile, its widget, and the
// legal-play marking of its hand. What the seat holds and has scored is the match's.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/GameConsts.h"
#include "rules/CardSet.h"

namespace hearts {

class Card;
class Profile;

class Player {
 public:
  using CardSymbols = GameConsts::CardSymbols;

  std::vector<Card*> mCards;
  std::vector<Card*> mTrickCards;
  int mID = 0;
  int mSeatID = 0;
  bool mIsPassOver = false;
  bool mIsCardDropped = false;
  std::string mName;
  int mGuestProfID = 1;
  Profile* mProfile = nullptr;
  bool mIsActive = true, mIsConnected = true;
  int mBetAmount = 100;
  int mTimeOutCount = 0;
  static const std::vector<engine::Color> mMeldColors;

  void addCard(Card* card, int index = 0);
  void removeCard(Card* card, int index = 0);
  std::vector<Card*> getCardObjs(const std::vector<std::string>& codes) const;
  void setDefaluts(bool isNewGame);
  Card* findCard(const std::string& code) const;
  Card* findCard(rules::Card card) const;

  // --- legal plays
  // Switches on exactly the cards of `on`, then tints the rest.
  void markLegal(rules::CardSet on);
  void enableDragForAll(CardSymbols exceptSuit);
  void enableDragForPass();
  void disableDrag();
  void disableDragForOthersTurn();
  void highlightCards();
  void disableQSpade();
  void enabl2Club();
  bool isHavingAllHearts() const;

  // --- seat widget
  void updateProfileInfo();
  void updateProfileInfo(const std::string& name, const std::string& playfabid, const std::string& avatarUrl,
                         int betAmount, bool forcePull);
  void enableProfiles();
  void hideProfile();
  void showBetAmountAnim();
  void hideBetAmount();
  void enableProfile(bool on);
};

}  // namespace hearts
