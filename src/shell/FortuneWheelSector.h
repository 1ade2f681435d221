#pragma once
// One authored sector of the daily wheel: its label, its reward and its weight in the draw.
#include <functional>

namespace engine {
class Label;
}

namespace hearts {

struct FortuneWheelSector {
  engine::Label* ValueTextObject = nullptr;
  int RewardValue = 0;
  int Probability = 1;
  std::function<void()> RewardCallback;
};

}  // namespace hearts
