#pragma once
// The deck: builds the 52 codes, shuffles them with the global random source, and hands out
// card objects made from them under its own parent node.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace hearts {

class Card;

class Deck : public engine::Component {
 public:
  Deck() { skipUpdates(); }
  std::vector<std::string> mDeck;
  int mDeckTopPtr = 0;
  int NUM_OF_DECK = 1;
  const std::vector<std::string> mCardFaceValues{"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"};
  const std::vector<std::string> mCardSymbols{"c", "s", "h", "d"};
  int mThemeIndex = 0;
  // The code of the last card handed out.
  std::string mCardStr;

  // Builds every code in order (clubs, spades, hearts, diamonds; two to ace) and shuffles.
  void createDeck();
  // The same, without the shuffle: the order codes are built in.
  void buildOrdered();
  void setDeck(const std::vector<std::string>& codes);
  // The next card, or nullptr when the deck is exhausted.
  Card* getCard();
  // A card for the first matching code; advances the top pointer all the same. nullptr (and
  // nothing changed) when the code is not in the deck.
  Card* getCard(const std::string& code);
  void remove2Diamond();
  // A card whose round is over goes back to the deck to be dealt again: a card is a dozen nodes,
  // and the table would otherwise make and destroy 52 of them every round.
  void recycle(Card* card);
  void turnFaceDown(Card* card);
  void turnFaceUp(Card* card);

  // Uniform shuffle: draw a remaining position at random, append it, remove it.
  static std::vector<std::string> shuffle(std::vector<std::string> codes);

 private:
  Card* makeCard(const std::string& code);
  std::vector<Card*> mSpare;
};

}  // namespace hearts
