#pragma once
// Lines its active children up in a row or a column, with padding and spacing, centred across.
#include "engine/Component.h"

namespace hearts {

class UILayoutGroup : public engine::Component {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Align { Start, Center, End };

  UILayoutGroup() = default;
  UILayoutGroup(Axis a, float spacing_) : axis(a), spacing(spacing_) {}

  Axis axis = Axis::Horizontal;
  float spacing = 12;
  float paddingStart = 0, paddingEnd = 0;
  Align along = Align::Center;  // where the line of children sits along the axis
  // Grow this node to fit its children along the axis (scroll view contents).
  bool fitContent = false;

  void Rebuild();

 protected:
  void start() override { Rebuild(); }
  void update(float) override { Rebuild(); }
};

}  // namespace hearts
