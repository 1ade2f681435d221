#pragma once
// Makes a card follow the finger while its drag switch is on, and reports the drag.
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

  void enableDrag() { mIsDragEnabled = true; }
  void disableDrag() { mIsDragEnabled = false; }
  bool isDragEnabled() const { return mIsDragEnabled; }
  bool dragging() const { return dragging_; }

  bool handlesDrag() const override { return true; }
  bool handlesClick() const override { return false; }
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
};

}  // namespace hearts
