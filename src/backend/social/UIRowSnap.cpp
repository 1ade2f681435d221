/*
 * Each frame, eases a resting list towards the nearest row boundary within its scroll range, and
 * leaves it alone while the pointer is down or it still glides.
 */
#include "backend/social/UIRowSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Node.h"
#include "ui/UIScrollView.h"

namespace hearts {

void UIRowSnap::update(float dt) {
  if (!scroll || !scroll->content || step <= 0 || engine::Input::pointerIsDown()) return;
  if (std::abs(scroll->velocity().y) > settleSpeed) return;
  const float range = scroll->content->localRect().h - scroll->node()->localRect().h;
  if (range <= 0) return;
  const float at = -scroll->content->rect().anchoredPosition.y;
  const float target = std::clamp(std::round(at / step) * step, 0.f, range);
  if (std::abs(target - at) < 0.5f) {
    if (target != at) scroll->setVerticalNormalizedPosition(target / range);
    return;
  }
  scroll->stopMovement();
  // With catchUp 14 and dt 0.05, 70% of the distance is closed; the cap at 1 prevents overshoot on
  // long frames.
  const float next = at + (target - at) * std::min(1.f, catchUp * dt);
  scroll->setVerticalNormalizedPosition(next / range);
}

}  // namespace hearts
