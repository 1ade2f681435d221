#pragma once
// Chooses the interface's reference height from the screen's aspect, so that tall phones, 16:9,
// 16:10 and 4:3 screens each get a height their layouts were authored for.
#include "engine/Component.h"

namespace hearts {

class UICamera;
class CanvasScaler;

class UIRootScaler : public engine::Component {
 public:
  UICamera* uiCam = nullptr;
  CanvasScaler* canvasScaler = nullptr;
  int tenXNinHeight = 720;
  int tenXSixtenHeight = 800;
  int fourXThreeHeight = 960;

  // The aspect table.
  static int referenceHeight(float aspect, int tenXNin, int tenXSixten, int fourXThree);
  void Apply();

 protected:
  void start() override { Apply(); }
  // A window resized into another band of the table takes that band's height in the same frame.
  void update(float) override;

 private:
  float appliedAspect_ = 0;
};

}  // namespace hearts
