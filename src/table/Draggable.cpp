/*
 * Turns pointer input on a card into static events that carry the card, so one subscription hears
 * every card. A drag begun with the switch on moves the card before each report of movement; one
 * begun with it off is reported as denied at its release.
 */
#include "Draggable.h"

#include "engine/Node.h"
#include "game/Card.h"
#include "table/TableTimings.h"

namespace hearts {

using engine::Event;

Event<Card*>& Draggable::onDragBegin() {
  static Event<Card*> e;
  return e;
}
Event<Card*>& Draggable::onDragComplete() {
  static Event<Card*> e;
  return e;
}
Event<Card*>& Draggable::onCardDrag() {
  static Event<Card*> e;
  return e;
}
Event<Card*>& Draggable::onCardTap() {
  static Event<Card*> e;
  return e;
}
Event<Card*>& Draggable::onDragDenied() {
  static Event<Card*> e;
  return e;
}

void Draggable::awake() {
  if (!CardComp) CardComp = node()->getComponent<Card>();
}

// Covers only a share of the remaining gap per call, so the card trails the pointer: at 0.5, a gap
// of 100 shrinks to 50, then 25.
void Draggable::follow(engine::Vec2 pointer, float share) {
  engine::Vec2 cur = node()->worldPosition();
  node()->setWorldPosition(engine::lerp(cur, pointer, share));
}

bool Draggable::handlesClick() const {
  // Starts at the parent, since this component is itself a handler on the card's node; disabled
  // handlers don't count.
  for (const engine::Node* n = node()->parent(); n; n = n->parent())
    for (const auto& c : n->components()) {
      const auto* h = dynamic_cast<const engine::PointerHandler*>(c.get());
      if (h && c->isActiveAndEnabled() && h->handlesClick()) return false;
    }
  return true;
}

void Draggable::onPointerClick(const engine::PointerEvent&) { onCardTap().raise(CardComp); }

void Draggable::onBeginDrag(const engine::PointerEvent& e) {
  // Fixed at the start: a switch turned on midway still ends in onDragDenied.
  denied_ = !mIsDragEnabled;
  if (!mIsDragEnabled) return;
  dragging_ = true;
  follow(e.position, timings::DRAG_BEGIN_FOLLOW);
  onDragBegin().raise(CardComp);
}

void Draggable::onDrag(const engine::PointerEvent& e) {
  if (!mIsDragEnabled || !dragging_) return;
  follow(e.position, timings::DRAG_FOLLOW);
  onCardDrag().raise(CardComp);
}

void Draggable::onEndDrag(const engine::PointerEvent&) {
  if (denied_) {
    denied_ = false;
    onDragDenied().raise(CardComp);
    return;
  }
  if (!mIsDragEnabled || !dragging_) return;
  dragging_ = false;
  onDragComplete().raise(CardComp);
}

}  // namespace hearts
