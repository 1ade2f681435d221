#pragma once
// Scales an interface root so that its reference height fills the screen height: the root's
// rectangle is the screen measured in reference units, drawn scaled by screen ÷ reference.
#include "engine/Component.h"
#include "engine/Math.h"

namespace hearts {

class CanvasScaler : public engine::Component {
 public:
  engine::Vec2 referenceResolution{1280, 720};
  float scaleFactor() const;
  void apply();

 protected:
  void awake() override { apply(); }
  void update(float) override { apply(); }
};

// The camera the interface is seen through; its view is the screen unless set.
class UICamera : public engine::Component {
 public:
  UICamera() { skipUpdates(); }
  engine::Vec2 viewSize{0, 0};
  engine::Vec2 size() const;
  float aspect() const;
};

}  // namespace hearts
