/*
 * Builds a table of felt, title, hint and card stack, then deals decks onto it. build() makes the
 * nodes and hands them to the component, start() runs the first deal, and a click on the felt runs
 * another. Each deal is a coroutine that destroys the cards listed in cards_ before it refills
 * that list from the deck.
 */
#include "DeckPreview.h"

#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "game/Card.h"
#include "game/CardTheme.h"
#include "game/Deck.h"

namespace hearts {

using namespace engine;

DeckPreview* DeckPreview::build(Node* parent) {
  Node* table = parent->createChild("Table");
  table->setRect(RectTransform::stretch());
  table->rect().pivot = {0, 0};  // children are placed in screen pixels
  auto* felt = table->addComponent<Sprite>("table/felt.png");
  felt->raycastTarget = true;
  auto* preview = table->addComponent<DeckPreview>();

  Node* title = table->createChild("Title");
  title->setRect(RectTransform::fixed({0.5f, 0}, {0, 34}, {900, 50}));
  auto* label = title->addComponent<Label>("Hearts", 34, Color::rgba8(255, 244, 214), true);
  label->setShadow(Color(0, 0, 0, 0.45f));
  Node* hint = table->createChild("Hint");
  hint->setRect(RectTransform::fixed({0.5f, 1}, {0, -24}, {900, 30}));
  hint->addComponent<Label>("Tap the table to shuffle a new deck", 18, Color(1, 1, 1, 0.75f));

  // The deck lives on a node of its own; the cards it makes go to its parent, the card layer.
  preview->cardLayer_ = table->createChild("Cards");
  Node* deckNode = preview->cardLayer_->createChild("Deck");
  preview->deck_ = deckNode->addComponent<Deck>();
  preview->stack_ = preview->cardLayer_->createChild("DeckStack");
  Vec2 screen = App::screenSize();
  preview->stack_->setLocalPosition({screen.x / 2, screen.y / 2});
  for (int i = 0; i < 4; ++i) {
    Node* back = preview->stack_->createChild("StackCard");
    back->setLocalPosition({-i * 1.5f, -i * 1.5f});
    back->setLocalScale(kScale);
    back->addComponent<Sprite>("cards/back.png", CardTheme::kCardSize);
  }
  return preview;
}

void DeckPreview::start() { deal(); }

// Rows hold 13 cards, centred on column 6. At 1280x720 the spacing is min(82, 1120 / 13 = 86.2) =
// 82 and the row gap (720 - 306) / 3 = 138, so card 0 lands at (148, 161.2) and card 51 at (1132,
// 575.2). Screens narrower than 1226 close the columns up.
Vec2 DeckPreview::slot(int index) const {
  Vec2 screen = App::screenSize();
  int row = index / 13, col = index % 13;
  float spacing = std::min(82.f, (screen.x - 160) / 13);
  float x = screen.x / 2 + (col - 6) * spacing;
  float top = 136, rowGap = (screen.y - 136 - 170) / 3;
  // A gentle arc per row, like a hand held open.
  float arc = (col - 6) * (col - 6) * 0.7f;
  return {x, top + row * rowGap + arc};
}

void DeckPreview::deal() {
  // A click in mid-deal must end the running coroutine first, or two of them would fill cards_
  // together.
  if (routine_) stopRoutine(routine_);
  routine_ = startRoutine(dealRoutine());
}

Routine DeckPreview::dealRoutine() {
  ++deals_;
  for (Card* c : cards_) {
    // The flight's completion callback holds the bare card pointer, so the tween has to go before
    // the node does.
    Tweens::instance().killTarget(c->node());
    c->node()->destroy();
  }
  cards_.clear();
  stack_->setActive(true);
  deck_->createDeck();
  for (int i = 0; Card* card = deck_->getCard(); ++i) {
    Node* n = card->node();
    n->setLocalPosition(Vec3(stack_->localPosition().xy()));
    n->setLocalScale(kScale);
    n->setLocalRotation(0);
    card->setFaceHidden();
    cards_.push_back(card);
    Vec2 to = slot(i);
    float tilt = (i % 13 - 6) * 1.6f;
    Tweens::instance().moveLocal(n, Vec3(to), kFlight).setEase(Ease::OutCubic).onComplete([card] { card->setFaceVisible(); });
    Tweens::instance().rotateLocal(n, tilt, kFlight).setEase(Ease::OutCubic);
    // Two cards leave the stack per frame: a quick riffle rather than a slow count.
    if (i % 2 == 1) co_await WaitFrames{1};
  }
  // The last pair has only just left, so the stack stays until it has landed.
  co_await WaitSeconds{kFlight};
  stack_->setActive(false);
}

void DeckPreview::onPointerClick(const PointerEvent&) { deal(); }

}  // namespace hearts
