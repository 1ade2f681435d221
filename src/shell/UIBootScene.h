#pragma once
// The first scene of a run: it only waits `loadDelay` seconds and then loads the intro scene.
#include "engine/Component.h"

namespace hearts {

class UIBootScene : public engine::Component {
 public:
  float loadDelay = 1.f;
  void LoadLevel();

  static constexpr const char* kSceneName = "BootScene";
  static void Register();

 protected:
  void start() override;
};

}  // namespace hearts
