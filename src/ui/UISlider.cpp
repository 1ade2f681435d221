/*
 * Holds a value from 0 to 1 and stretches the fill node to match. Pointer input goes through
 * setValue() as well, so clamping, layout and the event are shared.
 */
#include "ui/UISlider.h"

#include <algorithm>

#include "engine/Node.h"

namespace hearts {

void UISlider::setValue(float v, bool notify) {
  v = std::clamp(v, 0.f, 1.f);
  // An unchanged value raises nothing, so a listener that sets the same value again does not loop.
  if (v == value_) return;
  value_ = v;
  layout();
  if (notify) onValueChanged.raise(v);
}

void UISlider::layout() {
  if (!fill) return;
  auto& r = fill->rect();
  r.anchorMin = {0, 0};
  // At 0.25 the fill spans the left quarter of its parent, and follows when the parent is resized.
  r.anchorMax = {value_, 1};
  r.pivot = {0, 0.5f};
  r.sizeDelta = {0, 0};
  r.anchoredPosition = {0, 0};
  fill->setActive(value_ > 0.001f);
}

void UISlider::follow(engine::Vec2 screen) {
  engine::Rect r = node()->worldRect();
  // On a bar starting at x 100 and 200 wide, a pointer at 150 gives 0.25.
  if (r.w > 0) setValue((screen.x - r.x) / r.w);
}

void UISlider::onPointerDown(const engine::PointerEvent& e) {
  if (interactive) follow(e.position);
}

void UISlider::onDrag(const engine::PointerEvent& e) {
  if (interactive) follow(e.position);
}

bool UISlider::hitTest(engine::Vec2 local) const { return interactive && node()->localRect().contains(local); }

}  // namespace hearts
