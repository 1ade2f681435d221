#pragma once
// Base of the styled widgets: UpdateUI applies the widget's style and runs when it is created
// (and again when its properties change while modifyUIWhilePlaying is set).
#include "engine/Component.h"

namespace hearts {

class UIFramework : public engine::Component {
 public:
  virtual void UpdateUI() {}
  // Call after editing a widget's properties while running.
  void edited();

 protected:
  void awake() override { UpdateUI(); }
};

}  // namespace hearts
