/*
 * Converts between a row's edges in the list's upward frame and the engine's anchored position,
 * using the local rectangle for the offset from pivot to edge. Size a row before placing its right
 * or bottom edge, which depends on its extent.
 */
#include "backend/social/RecyclingCell.h"

#include "engine/Node.h"

namespace hearts {

void RecyclingCell::awake() { rectTransform = &node()->rect(); }

engine::Rect RecyclingCell::local() const { return node()->localRect(); }

float RecyclingCell::Left() const { return rectTransform->anchoredPosition.x + local().x; }
float RecyclingCell::Right() const {
  engine::Rect r = local();
  return rectTransform->anchoredPosition.x + r.x + r.w;
}
float RecyclingCell::Top() const { return -(rectTransform->anchoredPosition.y + local().y); }
float RecyclingCell::Bottom() const {
  engine::Rect r = local();
  return -(rectTransform->anchoredPosition.y + r.y + r.h);
}

void RecyclingCell::SetLeft(float value) { rectTransform->anchoredPosition = {value - local().x, 0}; }
void RecyclingCell::SetRight(float value) {
  engine::Rect r = local();
  rectTransform->anchoredPosition = {value - (r.x + r.w), 0};
}
// With a local y of 0, SetTop(-40) anchors the row at y 40, and Top() gives -40 back. The x is
// zeroed, so set horizontal insets afterwards.
void RecyclingCell::SetTop(float value) { rectTransform->anchoredPosition = {0, -value - local().y}; }
void RecyclingCell::SetBottom(float value) {
  engine::Rect r = local();
  rectTransform->anchoredPosition = {0, -value - (r.y + r.h)};
}

void RecyclingCell::SetAnchors(engine::Vec2 min, engine::Vec2 max) {
  rectTransform->anchorMin = min;
  rectTransform->anchorMax = max;
}

// Insets of 10 and 5 give a size delta of -15, 15 less than the anchor span; with pivot 0.5 the
// anchored y is 2.5.
void RecyclingCell::SetOffsetVertical(float top, float bottom) {
  engine::RectTransform& r = *rectTransform;
  float lo = top, hi = -bottom;  // the engine's offsets run downwards: top inset, then bottom edge
  r.sizeDelta.y = hi - lo;
  r.anchoredPosition.y = lo + r.sizeDelta.y * r.pivot.y;
}

void RecyclingCell::SetOffsetHorizontal(float left, float right) {
  engine::RectTransform& r = *rectTransform;
  float lo = left, hi = -right;
  r.sizeDelta.x = hi - lo;
  r.anchoredPosition.x = lo + r.sizeDelta.x * r.pivot.x;
}

}  // namespace hearts
