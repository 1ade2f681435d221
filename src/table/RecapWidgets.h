#pragma once
// The parts the table's recaps (the last trick, the cards passed) are made of: a chip to tap, a panel
// on the felt, small face-up cards, a tap area, and the word that one recap on the felt closes the
// other.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "rules/Card.h"
#include "ui/LKeys.h"

namespace engine {
class Node;
}

namespace match {
class Match;
}

namespace hearts {

class Card;

namespace recap {

// The chips sit in a column above the left end of the local hand, clear of the trick and the piles;
// the buttons' own height would not let two stand there.
inline constexpr engine::Vec2 kChipSize{170, 38};
// The recaps open over the middle of the felt, under the top row and clear of the chips.
inline constexpr engine::Vec2 kPanelAt{640, 340};
inline constexpr float kCardScale = 0.6f;

// Calls back on a tap: a press and a release on it without a drag.
struct TapArea : engine::Component, engine::PointerHandler {
  TapArea() { skipUpdates(); }
  std::function<void()> onTap;
  void onPointerClick(const engine::PointerEvent&) override {
    if (onTap) onTap();
  }
};

// A chip: a press dips it, a tap calls back.
struct Chip : engine::Component, engine::PointerHandler {
  Chip() { skipUpdates(); }
  std::function<void()> onTap;
  void onPointerDown(const engine::PointerEvent&) override;
  void onPointerUp(const engine::PointerEvent&) override;
  void onPointerClick(const engine::PointerEvent&) override {
    if (onTap) onTap();
  }
};

// Raised by a recap as it opens: the others close, so that one at a time covers the felt.
engine::Event<const void*>& onOpened();

// A small chip with a keyed text, centred at `at` on the table; it starts hidden.
engine::Node* chip(engine::Node* parent, const std::string& name, engine::Vec2 at, LKeys key,
                   std::function<void()> onTap);
// A panel of `size` over the middle of the felt, with its drop shadow, both under the returned holder,
// which starts hidden. A tap on the panel calls `onTap`; `body` receives the panel to fill.
engine::Node* panel(engine::Node* parent, const std::string& name, engine::Vec2 size, std::function<void()> onTap,
                    engine::Node** body);
// A face-up card view at `at` under `parent`, at the recaps' scale.
Card* faceCard(engine::Node* parent, engine::Vec2 at);
void show(Card& view, rules::Card card);
// The cards still in the hands: one fewer each time a card is played, so a change means a play (or a
// new deal).
int cardsInHands(const match::Match& m);

}  // namespace recap
}  // namespace hearts
