#pragma once
// A fill bar (level bar, volume): the fill child's width follows the value 0..1. Interactive
// sliders also follow the pointer.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Input.h"

namespace engine {
class Node;
}

namespace hearts {

class UISlider : public engine::Component, public engine::PointerHandler {
 public:
  engine::Node* fill = nullptr;  // stretched from the left edge
  bool interactive = false;
  engine::Event<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v, bool notify = true);

  void onPointerDown(const engine::PointerEvent& e) override;
  bool handlesDrag() const override { return interactive; }
  void onDrag(const engine::PointerEvent& e) override;
  bool hitTest(engine::Vec2 local) const override;

 protected:
  void start() override { layout(); }

 private:
  void layout();
  void follow(engine::Vec2 screen);
  float value_ = 0;
};

}  // namespace hearts
