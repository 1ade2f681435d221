/*
 * Moves the table's groups whenever the node's frame changes size, then reports the new frame
 * through onLayout.
 */
#include "table/TableFit.h"

#include "engine/Node.h"

namespace hearts {

void TableFit::refit() {
  engine::Vec2 size = node()->localRect().size();
  if (size.x <= 0 || size.y <= 0) return;
  // The first pass must run even at exactly 1280x720, which frame_ already holds, or onLayout
  // would not be called.
  if (layouts_ > 0 && size.x == frame_.x && size.y == frame_.y) return;
  frame_ = size;
  ++layouts_;
  for (auto& [group, anchor] : groups_) group->setLocalPosition(engine::Vec3(layout::shift(anchor, frame_)));
  if (onLayout) onLayout(frame_);
}

}  // namespace hearts
