#pragma once
// An on/off switch: a tap flips it (within a group, turns it on and the others off). The knob
// slides across its track.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Input.h"

namespace engine {
class Node;
}

namespace hearts {

class UIToggle;

// Keeps exactly one toggle of the group on.
class UIToggleGroup {
 public:
  void add(UIToggle* t) { toggles_.push_back(t); }
  void turnedOn(UIToggle* t);

 private:
  std::vector<UIToggle*> toggles_;
};

class UIToggle : public engine::Component, public engine::PointerHandler {
 public:
  bool isOn() const { return isOn_; }
  // Sets the state; raises onValueChanged only when it changes and `notify` is set.
  void setIsOn(bool on, bool notify = true);
  engine::Event<bool> onValueChanged;
  UIToggleGroup* group = nullptr;
  bool interactable = true;

  // Optional visuals: the track changes colour, the knob slides, the check mark shows when on.
  engine::Node* track = nullptr;
  engine::Node* knob = nullptr;
  engine::Node* checkmark = nullptr;
  engine::Color onColor{0.91f, 0.71f, 0.30f, 1}, offColor{0.35f, 0.35f, 0.32f, 1};

  void onPointerClick(const engine::PointerEvent&) override;
  bool hitTest(engine::Vec2 local) const override;

 protected:
  void start() override { refresh(false); }

 private:
  void refresh(bool animate);
  bool isOn_ = false;
};

}  // namespace hearts
