/*
 * Checks how a deck builds, shuffles and hands out its cards, and what each card then carries.
 * Codes such as "q,s," wait in a list, a top counter moves on with every card dealt, and each deal
 * yields a card node beside the deck, either new or taken back from a finished round. The tests
 * fill the list first, by createDeck, buildOrdered or setDeck, and then draw from it. Shuffling
 * uses the global random source, so a test that needs a repeatable order seeds it beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EngineFixture.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game/Card.h"
#include "game/CardComparers.h"
#include "game/Deck.h"

using namespace hearts;

class DeckTest : public EngineFixture {
 protected:
  // The deck gets a parent of its own because cards are made under the deck's parent. Counting the
  // table's children then shows whether a card was made.
  void SetUp() override {
    EngineFixture::SetUp();
    table = root().createChild("table");
    deck = table->createChild("deck")->addComponent<Deck>();
  }
  engine::Node* table = nullptr;
  Deck* deck = nullptr;
};

TEST_F(DeckTest, FreshDeckHoldsEveryCardOnceAndThreeSeatsLoseTheTwoOfDiamonds) {
  deck->createDeck();
  ASSERT_EQ(deck->mDeck.size(), 52u);
  EXPECT_EQ(std::set<std::string>(deck->mDeck.begin(), deck->mDeck.end()).size(), 52u);
  EXPECT_EQ(deck->mDeckTopPtr, 0);
  deck->remove2Diamond();
  EXPECT_EQ(deck->mDeck.size(), 51u);
  EXPECT_EQ(std::count(deck->mDeck.begin(), deck->mDeck.end(), "2,d,"), 0);
  deck->remove2Diamond();  // nothing left to remove
  EXPECT_EQ(deck->mDeck.size(), 51u);
}

// Thirteen codes per suit, so a position is 13 times the suit's place plus the rank's: hearts
// start at 2 * 13 = 26, and the ace of diamonds is 3 * 13 + 12 = 51.
TEST_F(DeckTest, BuildOrderIsClubsSpadesHeartsDiamondsTwoToAce) {
  deck->buildOrdered();
  EXPECT_EQ(deck->mDeck[0], "2,c,");
  EXPECT_EQ(deck->mDeck[13], "2,s,");
  EXPECT_EQ(deck->mDeck[26], "2,h,");
  EXPECT_EQ(deck->mDeck[51], "a,d,");
}

TEST_F(DeckTest, ShuffleDrawsFromTheGlobalSourceAndIsUniformEnough) {
  engine::Random::seed(7);
  deck->createDeck();
  auto first = deck->mDeck;
  engine::Random::seed(7);
  deck->createDeck();
  EXPECT_EQ(deck->mDeck, first) << "same seed, same deck";
  // Where the two of clubs lands over many shuffles: no position may be far from 1/52.
  std::vector<int> at(52);
  // 5200 shuffles over 52 positions give 100 hits each on average, with a spread of about 10. The
  // limits of 50 and 160 are thus at least five spreads away, and the seed set above keeps the
  // result the same on every run.
  for (int i = 0; i < 5200; ++i) {
    auto d = Deck::shuffle(first);
    ++at[std::find(d.begin(), d.end(), "2,c,") - d.begin()];
  }
  for (int n : at) {
    EXPECT_GT(n, 50);
    EXPECT_LT(n, 160);
  }
}

TEST_F(DeckTest, GetCardHandsOutInOrderAndStopsWhenExhausted) {
  deck->setDeck({"q,s,", "10,h,"});
  Card* a = deck->getCard();
  Card* b = deck->getCard();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->mCardStr, "q,s,");
  // The deck keeps the code it dealt last.
  EXPECT_EQ(deck->mCardStr, "10,h,");
  EXPECT_EQ(a->node()->parent(), table) << "cards are made under the deck's parent";
  // The name is the suit's letter and the rank number, 12 for a queen.
  EXPECT_EQ(a->node()->name(), "S12");
  EXPECT_EQ(deck->getCard(), nullptr);
  EXPECT_EQ(deck->mDeckTopPtr, 2);
  size_t children = table->childCount();
  EXPECT_EQ(deck->getCard(), nullptr);
  EXPECT_EQ(table->childCount(), children) << "an exhausted deck changes nothing";
}

TEST_F(DeckTest, GetCardByCodeAdvancesTheTopAndRefusesStrangers) {
  deck->createDeck();
  Card* c = deck->getCard("a,h,");
  ASSERT_NE(c, nullptr);
  // The top moves by one although the ace of hearts was not the card on top, so it counts cards
  // dealt and does not mark their place.
  EXPECT_EQ(deck->mDeckTopPtr, 1);
  EXPECT_EQ(std::count(deck->mDeck.begin(), deck->mDeck.end(), "a,h,"), 1) << "the code stays in the list";
  size_t children = table->childCount();
  // Unknown rank, wrong case, unknown suit, empty text, missing last comma, a field too many. A
  // refused code must neither move the top nor leave a node behind.
  for (const char* bad : {"1,h,", "A,h,", "a,x,", "", "a,h", "a,h,extra,"})
    EXPECT_EQ(deck->getCard(bad), nullptr) << bad;
  EXPECT_EQ(deck->mDeckTopPtr, 1);
  EXPECT_EQ(table->childCount(), children);
}

// Three numbers that differ by card: the court cards all have the value 10 but face values and
// ranks from 11 to 13, while the ace is 15 in each, so 14 is not used.
struct ValueCase {
  const char* code;
  GameConsts::CardSymbols suit;
  GameConsts::FaceCards face;
  int value, faceValue, rank;
  const char* name;
  bool court;
};

TEST_F(DeckTest, CardValuesFollowTheFace) {
  using S = GameConsts::CardSymbols;
  using F = GameConsts::FaceCards;
  const ValueCase cases[] = {
      {"2,c,", S::Club, F::Two, 2, 2, 2, "C2", false},        {"10,s,", S::Spade, F::Ten, 10, 10, 10, "S10", false},
      {"j,d,", S::Diamond, F::Jack, 10, 11, 11, "D11", true}, {"q,s,", S::Spade, F::Queen, 10, 12, 12, "S12", true},
      {"k,h,", S::Heart, F::King, 10, 13, 13, "H13", true},   {"a,h,", S::Heart, F::Ace, 15, 15, 15, "H15", false},
  };
  deck->buildOrdered();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Card* card = deck->getCard(c.code);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mSymbol, c.suit);
    EXPECT_EQ(card->mFaceCard, c.face);
    EXPECT_EQ(card->mValue, c.value);
    EXPECT_EQ(card->mFaceValue, c.faceValue);
    EXPECT_EQ(card->mRank, c.rank);
    EXPECT_EQ(card->toString(), c.name);
    EXPECT_EQ(card->mPlayerID, -1);
    EXPECT_EQ(card->view.picture->activeSelf(), c.court);
    EXPECT_EQ(card->view.pips->activeSelf(), !c.court);
    EXPECT_TRUE(card->isFaceVisible());
  }
}

TEST_F(DeckTest, ComparersAndIdentity) {
  deck->buildOrdered();
  Card* aceH = deck->getCard("a,h,");
  Card* kingH = deck->getCard("k,h,");
  // The same code asked for twice gives two separate cards, because dealing by code leaves it in
  // the list.
  Card* queenS1 = deck->getCard("q,s,");
  Card* queenS2 = deck->getCard("q,s,");
  Card* queenC = deck->getCard("q,c,");
  Card* twoD = deck->getCard("2,d,");
  EXPECT_GT(CardRankSort(*aceH, *kingH), 0) << "the ace sorts after the king";
  // Compares what the cards show and not which object they are: equal for the two queens of
  // spades, unequal for another suit of the same rank, and false for null.
  EXPECT_TRUE(queenS1->compare(queenS2));
  EXPECT_FALSE(queenS1->compare(queenC));
  EXPECT_FALSE(queenS1->compare(nullptr));
  EXPECT_LT(SymbolSort(*kingH, *queenS1), 0) << "hearts before spades";
  std::vector<Card*> hand{twoD, queenC, aceH, queenS1, kingH};
  std::sort(hand.begin(), hand.end(), handOrder);
  std::vector<std::string> order;
  for (Card* c : hand) order.push_back(c->toString());
  // Suits run hearts, spades, diamonds, clubs, and ranks rise within a suit, so the king of hearts
  // comes before the ace.
  EXPECT_EQ(order, (std::vector<std::string>{"H13", "H15", "S12", "D2", "C12"}));
  // A negative result puts the first argument ahead, so higher scores come first, and higher
  // player numbers on the next line.
  EXPECT_LT(ScoreSort(80, 20), 0);
  EXPECT_LT(PlayerSort(3, 1), 0);
}

TEST_F(DeckTest, FaceBackAndHighlight) {
  deck->buildOrdered();
  Card* c = deck->getCard();
  deck->turnFaceDown(c);
  EXPECT_FALSE(c->isFaceVisible());
  EXPECT_TRUE(c->view.back->activeSelf());
  deck->turnFaceUp(c);
  EXPECT_TRUE(c->isFaceVisible());
  EXPECT_FALSE(c->isHighlighted());
  c->setHighlighted(engine::Color(0.3f, 0.3f, 0.3f, 0.5f), true);
  EXPECT_TRUE(c->isHighlighted());
  // Switching off ignores the colour passed along: the tint must go back to plain white.
  c->setHighlighted(engine::Color(0.3f, 0.3f, 0.3f, 0.5f), false);
  EXPECT_FALSE(c->isHighlighted());
  EXPECT_EQ(c->view.tint->getComponent<engine::Sprite>()->color, engine::Color::white());
}

// A card back from a finished round is dealt again as the next code, with nothing of its last
// round left on it: not its face, its pips, its tint, its place, turn or size.
TEST_F(DeckTest, ARecycledCardIsDealtAgainAsTheNextCardWithNothingOfItsLastRound) {
  deck->setDeck({"10,h,", "a,s,", "2,c,"});
  Card* ten = deck->getCard();
  ASSERT_NE(ten, nullptr);
  engine::Node* pile = table->createChild("pile");
  ten->node()->setParent(pile, false);
  ten->node()->setLocalPosition({40, 50});
  ten->node()->setLocalRotation(90);
  ten->node()->setLocalScale(0.45f);
  ten->setHighlighted(engine::Color(1, 0, 0, 0.5f), true);
  ten->setFaceHidden();
  // Counted while the ten lies in the pile, so its return to the table adds exactly one child.
  const size_t made = table->childCount();
  deck->recycle(ten);
  Card* ace = deck->getCard();
  ASSERT_EQ(ace, ten) << "the same object, dealt again";
  EXPECT_EQ(table->childCount(), made + 1) << "no new card made; it came back from the pile";
  EXPECT_EQ(ace->mCardStr, "a,s,");
  EXPECT_EQ(ace->node()->parent(), table);
  EXPECT_EQ(ace->node()->localPosition().xy(), engine::Vec2(0, 0));
  EXPECT_EQ(ace->node()->localRotation(), 0);
  EXPECT_EQ(ace->node()->localScale().x, 1.f);
  EXPECT_FALSE(ace->isHighlighted());
  int pips = 0;
  // The ten had ten pips switched on; those the ace does not use must be off again.
  for (size_t i = 0; i < ace->view.pips->childCount(); ++i) pips += ace->view.pips->child(i)->activeSelf() ? 1 : 0;
  EXPECT_EQ(pips, 1) << "the ace's one pip, none of the ten's";
  EXPECT_NE(deck->getCard(), ten) << "an empty spare list makes a new card";
}
