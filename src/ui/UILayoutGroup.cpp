/*
 * Places children one after another along an axis in two passes. The first picks those that take
 * part and sums their lengths; the node may then be resized, and the second positions them from a
 * running cursor. It reruns on every update, so changed children need no explicit call.
 */
#include "ui/UILayoutGroup.h"

#include <vector>

#include "engine/Node.h"
#include "ui/UILayoutElement.h"

namespace hearts {

void UILayoutGroup::Rebuild() {
  engine::Node* n = node();
  std::vector<std::pair<engine::Node*, engine::Vec2>> items;
  float total = 0;
  for (auto& c : n->children()) {
    if (!c->activeSelf() || !c->hasRect()) continue;
    auto* le = c->getComponent<UILayoutElement>();
    if (le && le->ignoreLayout) continue;
    engine::Vec2 size = c->rect().sizeDelta;
    // A minimum reserves room in the line but is not written back to the child's own size.
    if (le && le->minWidth > 0) size.x = std::max(size.x, le->minWidth);
    if (le && le->minHeight > 0) size.y = std::max(size.y, le->minHeight);
    items.emplace_back(c.get(), size);
    total += axis == Axis::Horizontal ? size.x : size.y;
  }
  if (!items.empty()) total += spacing * static_cast<float>(items.size() - 1);
  if (fitContent) {
    auto& r = n->rect();
    // Adds the missing length to sizeDelta: wanting 300 with a width of 250 and a sizeDelta of 50
    // gives 100.
    if (axis == Axis::Horizontal)
      r.sizeDelta.x = total + paddingStart + paddingEnd - n->localRect().w + r.sizeDelta.x;
    else
      r.sizeDelta.y = total + paddingStart + paddingEnd - n->localRect().h + r.sizeDelta.y;
  }
  engine::Rect own = n->localRect();
  float length = axis == Axis::Horizontal ? own.w : own.h;
  float inner = length - paddingStart - paddingEnd;
  // With length 400, paddings of 10 and a total of 200, Center starts at 100 and End at 190.
  float cursor = paddingStart + (along == Align::Start    ? 0
                                 : along == Align::Center ? (inner - total) / 2
                                                          : inner - total);
  for (auto& [child, size] : items) {
    auto& r = child->rect();
    if (axis == Axis::Horizontal) {
      r.anchorMin = r.anchorMax = {0, 0.5f};
      r.anchoredPosition = {cursor + size.x * r.pivot.x, (r.pivot.y - 0.5f) * size.y};
      cursor += size.x + spacing;
    } else {
      r.anchorMin = r.anchorMax = {0.5f, 0};
      r.anchoredPosition = {(r.pivot.x - 0.5f) * size.x, cursor + size.y * r.pivot.y};
      cursor += size.y + spacing;
    }
  }
}

}  // namespace hearts
