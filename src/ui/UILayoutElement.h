#pragma once
// The size a layout group gives a child; zero means "take the child's own rectangle size".
#include "engine/Component.h"
#include "engine/Math.h"

namespace hearts {

class UILayoutElement : public engine::Component {
 public:
  float minWidth = 0;
  float minHeight = 0;
  bool ignoreLayout = false;
};

}  // namespace hearts
