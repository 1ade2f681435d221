/*
 * Moves a content node inside a view by drag, by glide or by a position set from code. Each path
 * changes the content's anchored position and then passes the old one to moved(), which raises the
 * event if it differs and hides items outside the view. While dragging, onDrag builds up the
 * velocity; once the drag ends, update() spends it.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "ui/UITimings.h"

namespace hearts {

// Content smaller than the view gives 0 on that axis, not a negative range, so it stays pinned to
// the start and the clamps keep their bounds in order.
engine::Vec2 UIScrollView::range() const {
  if (!content) return {0, 0};
  engine::Rect view = node()->localRect();
  engine::Rect c = content->localRect();
  return {std::max(0.f, c.w - view.w), std::max(0.f, c.h - view.h)};
}

// The content is anchored to the view's top-left with its own top-left pivot, so its anchored
// position runs from 0 (start) to -range (end).
float UIScrollView::horizontalNormalizedPosition() const {
  engine::Vec2 r = range();
  // With content 500 wide in a view of 300 the range is 200, so a position of -50 reads as 0.25. A
  // zero range reads as 0, which avoids the division.
  return r.x > 0 && content ? std::clamp(-content->rect().anchoredPosition.x / r.x, 0.f, 1.f) : 0.f;
}

float UIScrollView::verticalNormalizedPosition() const {
  engine::Vec2 r = range();
  return r.y > 0 && content ? std::clamp(-content->rect().anchoredPosition.y / r.y, 0.f, 1.f) : 0.f;
}

void UIScrollView::setHorizontalNormalizedPosition(float v) {
  if (!content) return;
  engine::Vec2 before = content->rect().anchoredPosition;
  content->rect().anchoredPosition.x = -std::clamp(v, 0.f, 1.f) * range().x;
  moved(before);
}

void UIScrollView::setVerticalNormalizedPosition(float v) {
  if (!content) return;
  engine::Vec2 before = content->rect().anchoredPosition;
  content->rect().anchoredPosition.y = -std::clamp(v, 0.f, 1.f) * range().y;
  moved(before);
}

// Sets both axes before calling moved(), so listeners get one event instead of one per axis.
void UIScrollView::setNormalizedPosition(engine::Vec2 v) {
  if (!content) return;
  engine::Vec2 before = content->rect().anchoredPosition;
  engine::Vec2 r = range();
  content->rect().anchoredPosition = {-std::clamp(v.x, 0.f, 1.f) * r.x, -std::clamp(v.y, 0.f, 1.f) * r.y};
  moved(before);
}

void UIScrollView::moved(engine::Vec2 before) {
  if (content->rect().anchoredPosition != before) onValueChanged.raise(normalizedPosition());
  clipItems();
}

void UIScrollView::onDrag(const engine::PointerEvent& e) {
  if (!content) return;
  engine::Vec2 start = content->rect().anchoredPosition;
  engine::Vec2 scale = node()->worldScale();
  // The pointer delta is divided by the view's world scale to bring it into local units: at scale
  // 2, a 10 unit drag moves the content by 5. The floor keeps a view scaled to zero from dividing
  // by zero.
  engine::Vec2 d{horizontal ? e.delta.x / std::max(0.001f, scale.x) : 0.f,
                 vertical ? e.delta.y / std::max(0.001f, scale.y) : 0.f};
  content->rect().anchoredPosition += d;
  clampContent();
  // The floor on the time step keeps the division below finite when two moves share a frame time
  // of zero.
  float dt = std::max(1e-3f, engine::Time::unscaledDeltaTime());
  // Smoothed so that one jittery last move does not decide the fling.
  velocity_ = engine::lerp(velocity_, d / dt, 0.5f);
  moved(start);
}

void UIScrollView::clampContent() {
  engine::Vec2 r = range();
  auto& p = content->rect().anchoredPosition;
  p.x = std::clamp(p.x, -r.x, 0.f);
  p.y = std::clamp(p.y, -r.y, 0.f);
}

bool UIScrollView::hitTest(engine::Vec2 local) const { return node()->localRect().contains(local); }

void UIScrollView::update(float dt) {
  if (!content) return;
  auto& cr = content->rect();
  // Positions from 0 to -range hold only with these anchors and this pivot, so they are put back
  // every frame.
  cr.anchorMin = cr.anchorMax = {0, 0};
  cr.pivot = {0, 0};
  engine::Vec2 start = cr.anchoredPosition;
  if (!dragging_ && inertia && (std::fabs(velocity_.x) > 1 || std::fabs(velocity_.y) > 1)) {
    // Raising the rate to dt makes the slowdown independent of frame rate: 600 units per second
    // falls to about 81 after one second, however many frames that took.
    float keep = std::pow(UITimings::scrollDecelerationRate, dt);
    velocity_ = velocity_ * keep;
    cr.anchoredPosition += velocity_ * dt;
    engine::Vec2 before = cr.anchoredPosition;
    clampContent();
    // If the clamp changed an axis, the content has hit that end, so only that axis stops and the
    // other glides on.
    if (cr.anchoredPosition.x != before.x) velocity_.x = 0;
    if (cr.anchoredPosition.y != before.y) velocity_.y = 0;
  } else if (!dragging_) {
    velocity_ = {0, 0};
  }
  // Called even when nothing moved, so items added or resized since the last frame are clipped
  // too.
  moved(start);
}

void UIScrollView::clipItems() {
  if (!content) return;
  engine::Rect view = node()->worldRect();
  for (auto& item : content->children()) {
    if (!item->hasRect()) continue;
    engine::Rect r = item->worldRect();
    bool visible = r.x + r.w >= view.x && r.x <= view.x + view.w && r.y + r.h >= view.y && r.y <= view.y + view.h;
    // Hiding goes through a Group, added on first need, so the node stays active. Its alpha is
    // rewritten on every pass, so a fade set on the same Group by other code will not last.
    auto* g = item->getComponent<engine::Group>();
    if (!g) g = item->addComponent<engine::Group>();
    g->alpha = visible ? 1.f : 0.f;
    g->blocksRaycasts = visible;
  }
}

}  // namespace hearts
