#pragma once
// A horizontal or vertical list that follows a drag and keeps gliding after a fling. Content
// outside the view is not drawn (items wholly outside are hidden, without disabling them).
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {
class Node;
}

namespace hearts {

class UIScrollView : public engine::Component, public engine::PointerHandler {
 public:
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  engine::Node* content = nullptr;  // a child laid out from the view's top-left

  // 0 = left/top end, 1 = right/bottom end.
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float v);
  void setVerticalNormalizedPosition(float v);
  engine::Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(engine::Vec2 v);
  // Raised with normalizedPosition() whenever the content moves: a drag, the glide after a fling,
  // or a new position set by code. Listeners run before off-view items are hidden, so whatever
  // they move into view is drawn in the same frame.
  engine::Event<engine::Vec2> onValueChanged;
  engine::Vec2 velocity() const { return velocity_; }
  void stopMovement() { velocity_ = {0, 0}; }

  bool handlesDrag() const override { return true; }
  void onPointerDown(const engine::PointerEvent&) override { velocity_ = {0, 0}; }
  void onBeginDrag(const engine::PointerEvent&) override { dragging_ = true; }
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent&) override { dragging_ = false; }
  bool hitTest(engine::Vec2 local) const override;

 protected:
  void update(float dt) override;

 private:
  engine::Vec2 range() const;  // how far the content can move on each axis
  void clampContent();
  void clipItems();
  // Tells the listeners when the content is no longer at `before`, then hides what left the view.
  void moved(engine::Vec2 before);
  engine::Vec2 velocity_{0, 0};
  engine::Vec2 lastDelta_{0, 0};
  bool dragging_ = false;
  float dragTime_ = 0;
};

}  // namespace hearts
