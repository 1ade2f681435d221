/*
 * Shows a fraction by moving the right anchor of a fill inside its track, so the bar follows the
 * track's width. Both direct sets and tween steps go through setValue, which keeps the stored
 * value and the drawn width together.
 */
#include "shell/LevelBar.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"

namespace hearts {

void LevelBar::setValue(float v) {
  value_ = std::clamp(v, 0.f, 1.f);
  // Without a fill the clamped value is still kept, and only the drawing is skipped.
  if (!fill) return;
  engine::RectTransform& r = fill->rect();
  r.anchorMax.x = value_;
}

void LevelBar::animateTo(float to, double delay) {
  // An earlier tween still running would keep writing the value against the new one.
  engine::Tweens::instance().killTarget(this);
  // Read before the delay starts: from 0.8 to 0.2 the bar takes 0.1 s.
  float from = value_;
  engine::Tweens::instance()
      .value(this, lifeToken(), from, to, to < from ? 0.1 : 1.0, [this](float v) { setValue(v); })
      .setEase(engine::Ease::InCubic)
      .setDelay(delay);
}

LevelBar* LevelBar::build(engine::Node* parent, const char* name, const engine::RectTransform& rect) {
  float h = rect.sizeDelta.y;
  engine::Node* track = UIBuild::panel(parent, name, rect, UIPalette::feltDeep, h / 2);
  engine::RectTransform fr = engine::RectTransform::stretch();
  fr.anchorMax.x = 0;
  engine::Node* fill = UIBuild::panel(track, "Fill", fr, UIPalette::gold, h / 2);
  auto* bar = track->addComponent<LevelBar>();
  bar->fill = fill;
  bar->setValue(0);
  return bar;
}

}  // namespace hearts
