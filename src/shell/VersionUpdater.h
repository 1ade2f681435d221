#pragma once
// Shows the app's version text on its label each time it becomes visible.
#include "engine/Component.h"

namespace engine {
class Label;
}

namespace hearts {

class VersionUpdater : public engine::Component {
 public:
  engine::Label* mVerionsText = nullptr;

 protected:
  void onEnable() override;
};

}  // namespace hearts
