#pragma once
// Shows the current skin's frame animation, sequence `animationKey`; jumps to the end frame when
// hidden so that it reappears settled.
#include <string>

#include "ui/UIFramework.h"
#include "ui/UIStyles.h"

namespace hearts {

class FramePlayer;

class UIFlashAnimation : public UIFramework {
 public:
  UIFlashAnimation() = default;
  UIFlashAnimation(const UIFlashStyle* s, std::string key) : style(s), animationKey(std::move(key)) {}
  const UIFlashStyle* style = nullptr;
  std::string animationKey;
  void UpdateUI() override;

 protected:
  void awake() override {}
  void start() override { UpdateUI(); }
  void onDisable() override;

 private:
  FramePlayer* player();
};

}  // namespace hearts
