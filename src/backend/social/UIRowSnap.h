#pragma once
// Brings a vertical list to rest on whole rows: once the finger is off and the glide has died
// down, the content eases to the nearest multiple of `step`. The scroll view draws an item that
// is partly out of view whole, so a list sized to a whole number of rows must stop on one; while
// it moves, a row partly out of view fades with the part of it still inside.
#include "engine/Component.h"

namespace hearts {

class UIScrollView;

class UIRowSnap : public engine::Component {
 public:
  UIScrollView* scroll = nullptr;
  float step = 110;        // one row and the gap after it
  float settleSpeed = 60;  // px/s of glide below which the list is left to settle
  float catchUp = 14;      // fraction of the remaining distance closed per second

 protected:
  void update(float dt) override;

 private:
  void fadeRowsAtTheEdges();
};

}  // namespace hearts
