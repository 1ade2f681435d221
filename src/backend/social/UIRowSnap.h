#pragma once
// Brings a vertical list to rest on whole rows: once the finger is off and the glide has died
// down, the content eases to the nearest multiple of `step`, so a list sized to a whole number of
// rows never rests on a row cut in half.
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
};

}  // namespace hearts
