/*
 * Starts up to four tweens when the node is enabled and undoes them when it is disabled. A channel
 * first puts the node at its start value, so it waits out any delay there, then runs on copies of
 * its end points. The tweens have separate target keys, and onDisable stops them by those same
 * keys.
 */
#include "ui/UIAnimator.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/UIGraphic.h"

namespace hearts {

// Taken once, before onEnable moves the node: on a later showing the position would already be
// translateFrom.
void UIAnimator::awake() { authoredPosition_ = node()->rect().anchoredPosition; }

void UIAnimator::setColor(engine::Color c) {
  if (componentType == 0)
    UIGraphic::setColor(node(), c);
  else if (auto* l = node()->getComponent<engine::Label>())
    l->setColor(c);
}

void UIAnimator::onEnable() {
  engine::Node* n = node();
  auto& tw = engine::Tweens::instance();
  auto setup = [](engine::Tween& t, const Channel& c) {
    t.setEase(c.ease).setDelay(c.delay).setLoops(c.loops, c.loopType);
  };
  if (translate) {
    engine::Vec2 from = translateFrom, to = translateToCurrentPostion ? authoredPosition_ : translateTo;
    n->rect().anchoredPosition = from;
    setup(tw.run(n, n->lifeToken(), translateTween.time, nullptr,
                 [n, from, to](float e) { n->rect().anchoredPosition = engine::lerp(from, to, e); }),
          translateTween);
  }
  if (scale) {
    engine::Vec2 from = scaleFrom, to = scaleTo;
    n->setLocalScale(from);
    // Keyed by the field's address, which keeps this tween apart from the position tween keyed by
    // the node.
    setup(tw.run(&scaleFrom, n->lifeToken(), scaleTween.time, nullptr,
                 [n, from, to](float e) { n->setLocalScale(engine::lerp(from, to, e)); }),
          scaleTween);
  }
  if (rotate) {
    float from = rotateZFrom, to = rotateZTo;
    n->setLocalRotation(from);
    setup(tw.run(&rotateZFrom, n->lifeToken(), rotateTween.time, nullptr,
                 [n, from, to](float e) { n->setLocalRotation(engine::lerp(from, to, e)); }),
          rotateTween);
  }
  if (color) {
    engine::Color from = colorFrom, to = colorTo;
    setColor(from);
    setup(tw.run(&colorFrom, n->lifeToken(), colorTween.time, nullptr,
                 [this, from, to](float e) { setColor(engine::lerp(from, to, e)); }),
          colorTween);
  }
}

void UIAnimator::onDisable() {
  engine::Node* n = node();
  auto& tw = engine::Tweens::instance();
  // Stopped before the start values go back, or a running tween could write over them.
  tw.killTarget(n);
  tw.killTarget(&scaleFrom);
  tw.killTarget(&rotateZFrom);
  tw.killTarget(&colorFrom);
  if (translate) n->rect().anchoredPosition = translateFrom;
  if (scale) n->setLocalScale(scaleFrom);
  if (rotate) n->setLocalRotation(rotateZFrom);
  if (color) setColor(colorFrom);
}

}  // namespace hearts
