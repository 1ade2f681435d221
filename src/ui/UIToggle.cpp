/*
 * Flips a switch on a tap, keeps the other toggles of its group off and redraws the track, knob
 * and check mark to match.
 */
#include "ui/UIToggle.h"

#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/UIGraphic.h"

namespace hearts {

void UIToggleGroup::turnedOn(UIToggle* t) {
  for (UIToggle* o : toggles_)
    if (o != t && o->isOn()) o->setIsOn(false);
}

void UIToggle::setIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (on && group) group->turnedOn(this);
  // The knob slides only when the toggle is active in the hierarchy; otherwise it jumps into
  // place.
  refresh(node() && node()->activeInHierarchy());
  if (notify) onValueChanged.raise(on);
}

void UIToggle::onPointerClick(const engine::PointerEvent&) {
  if (!interactable) return;
  if (group && isOn_) return;  // in a group, one stays on
  setIsOn(!isOn_);
}

bool UIToggle::hitTest(engine::Vec2 local) const { return node()->localRect().contains(local); }

void UIToggle::refresh(bool animate) {
  if (track) UIGraphic::setColor(track, isOn_ ? onColor : offColor);
  if (checkmark) checkmark->setActive(isOn_);
  if (knob && track) {
    float w = track->localRect().w, kw = knob->localRect().w;
    // A track 100 wide with a knob of 40 leaves 30 each way, and 0.86 of that puts the knob at
    // 25.8 or -25.8.
    float x = (isOn_ ? 1.f : -1.f) * (w - kw) / 2.f * 0.86f;
    engine::Vec2 to{x, knob->rect().anchoredPosition.y};
    // An earlier slide is stopped first, or it would keep pulling the knob to the old side.
    engine::Tweens::instance().killTarget(knob);
    if (animate)
      engine::Tweens::instance().anchoredMove(knob, to, 0.18).setEase(engine::Ease::OutCubic);
    else
      knob->rect().anchoredPosition = to;
  }
}

}  // namespace hearts
