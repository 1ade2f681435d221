/*
 * Fits the root to the screen height: at 1920×1080 with a 720 reference the scale is 1.5 and the
 * rectangle 1280×720, which covers the screen again once scaled.
 */
#include "ui/CanvasScaler.h"

#include "engine/App.h"
#include "engine/Node.h"

namespace hearts {

float CanvasScaler::scaleFactor() const {
  engine::Vec2 screen = engine::App::screenSize();
  // A zero height on either side gives 1, which keeps apply() from dividing by zero.
  return referenceResolution.y > 0 && screen.y > 0 ? screen.y / referenceResolution.y : 1.f;
}

void CanvasScaler::apply() {
  engine::Vec2 screen = engine::App::screenSize();
  float k = scaleFactor();
  engine::Node* n = node();
  n->setRect(engine::RectTransform::fixed({0, 0}, {0, 0}, screen / k, {0, 0}));
  n->setLocalScale(k);
}

engine::Vec2 UICamera::size() const { return viewSize.x > 0 && viewSize.y > 0 ? viewSize : engine::App::screenSize(); }

float UICamera::aspect() const {
  engine::Vec2 s = size();
  return s.y > 0 ? s.x / s.y : 1.f;
}

}  // namespace hearts
