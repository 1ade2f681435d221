#pragma once
// A horizontal or vertical list that follows a drag and keeps gliding after a fling. Content
// outside the view is not drawn (items wholly outside are hidden, without disabling them).
#include "engine/Component.h"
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
  engine::Vec2 velocity_{0, 0};
  engine::Vec2 lastDelta_{0, 0};
  bool dragging_ = false;
  float dragTime_ = 0;
};

}  // namespace hearts
