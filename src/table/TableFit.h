#pragma once
// Fits the table to the screen. The table node carries the interface's own scaler, so its frame is
// the screen in interface units; whenever that frame changes size, every group of the table is
// moved by the room its anchor gains, once, and the seat widgets are placed again.
#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "table/TableLayout.h"

namespace hearts {

class TableFit : public engine::Component {
 public:
  // A node whose children are placed on the 1280x720 table, moved as a whole by its anchor.
  void addGroup(engine::Node* group, layout::Anchor anchor) { groups_.emplace_back(group, anchor); }
  // Called after the groups move, for the places that depend on more than the frame.
  std::function<void(engine::Vec2)> onLayout;

  engine::Vec2 frame() const { return frame_; }
  // How many times the table has been laid out: once when built, then once per new frame size.
  int layouts() const { return layouts_; }
  // Where a place on the 1280x720 table sits on this one.
  engine::Vec2 place(engine::Vec2 design, layout::Anchor anchor) const {
    return design + layout::shift(anchor, frame_);
  }

 protected:
  void start() override { refit(); }
  void update(float) override { refit(); }

 private:
  void refit();

  std::vector<std::pair<engine::Node*, layout::Anchor>> groups_;
  engine::Vec2 frame_ = layout::kDesign;
  int layouts_ = 0;
};

}  // namespace hearts
