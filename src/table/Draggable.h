#pragma once
// Makes a card follow the finger while its drag switch is on, and reports the drag, a tap on the
// card, and a drag tried while the switch is off.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Input.h"

namespace hearts {

class Card;

class Draggable : public engine::Component, public engine::PointerHandler {
 public:
  Draggable() { skipUpdates(); }
  static engine::Event<Card*>& onDragBegin();
  static engine::Event<Card*>& onDragComplete();
  static engine::Event<Card*>& onCardDrag();
  // A press and release on the card without a drag, whatever its drag switch.
  static engine::Event<Card*>& onCardTap();
  // A drag begun and let go of while the card's drag switch is off: the card did not move.
  static engine::Event<Card*>& onDragDenied();

  void enableDrag() { mIsDragEnabled = true; }
  void disableDrag() { mIsDragEnabled = false; }
  bool isDragEnabled() const { return mIsDragEnabled; }
  bool dragging() const { return dragging_; }

  bool handlesDrag() const override { return true; }
  // A card lying in something that takes taps of its own (a pass slot, a trick pile) leaves the tap
  // to it; anywhere else the card takes it.
  bool handlesClick() const override;
  void onPointerClick(const engine::PointerEvent& e) override;
  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;

  Card* CardComp = nullptr;

 protected:
  void awake() override;

 private:
  void follow(engine::Vec2 pointer, float share);
  bool mIsDragEnabled = false;
  bool dragging_ = false;
  bool denied_ = false;  // the drag under way began with the switch off
};

}  // namespace hearts
