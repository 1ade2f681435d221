#pragma once
// A 0..1 progress bar: a gold fill growing from the left of its track.
#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace engine {
class Node;
}

namespace hearts {

class LevelBar : public engine::Component {
 public:
  engine::Node* fill = nullptr;
  float value() const { return value_; }
  void setValue(float v);
  // Moves to `to` with cubic ease-in after `delay`: over 1 s, or 0.1 s when going back (a new level
  // starts from the left).
  void animateTo(float to, double delay = 0.5);

  static LevelBar* build(engine::Node* parent, const char* name, const engine::RectTransform& rect);

 private:
  float value_ = 0;
};

}  // namespace hearts
