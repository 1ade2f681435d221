#include "backend/social/UIRowSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIScrollView.h"

namespace hearts {

void UIRowSnap::fadeRowsAtTheEdges() {
  const engine::Rect view = scroll->node()->worldRect();
  for (auto& row : scroll->content->children()) {
    if (!row->hasRect()) continue;
    auto* group = row->getComponent<engine::Group>();
    if (!group || group->alpha <= 0) continue;  // wholly out of view: the scroll view hid it
    const engine::Rect r = row->worldRect();
    const float inside = std::min(r.y + r.h, view.y + view.h) - std::max(r.y, view.y);
    const float part = r.h > 0 ? std::clamp(inside / r.h, 0.f, 1.f) : 1.f;
    group->alpha = part * part * part;
  }
}

void UIRowSnap::update(float dt) {
  if (scroll && scroll->content) fadeRowsAtTheEdges();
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
  const float next = at + (target - at) * std::min(1.f, catchUp * dt);
  scroll->setVerticalNormalizedPosition(next / range);
}

}  // namespace hearts
