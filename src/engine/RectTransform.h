#pragma once
// The layout model of interface nodes: a rectangle placed relative to the parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of the own rectangle), an anchored position
// (pivot offset from the anchor reference point) and a size delta (size beyond the anchored span).
#include "engine/Math.h"

namespace engine {

struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Size of the rectangle inside a parent rectangle of the given size.
  Vec2 size(Vec2 parentSize) const {
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  }
  // Where the pivot sits in the parent's local space, given the parent's rectangle there.
  Vec2 pivotInParent(const Rect& parentRect) const {
    Vec2 ref{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return parentRect.min() + parentRect.size() * ref + anchoredPosition;
  }
  // The rectangle in the node's own space (origin at the pivot).
  Rect localRect(Vec2 parentSize) const {
    Vec2 s = size(parentSize);
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
  }
  // Stretches between the anchors with fixed insets: min is the top-left inset, max the bottom-right.
  void setOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    sizeDelta = {offsetMax.x - offsetMin.x, offsetMax.y - offsetMin.y};
    anchoredPosition = {offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y};
  }
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }

  static RectTransform stretch() {
    RectTransform r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    return r;
  }
  static RectTransform fixed(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    RectTransform r;
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    r.pivot = pivot;
    return r;
  }
};

}  // namespace engine
