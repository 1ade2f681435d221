#pragma once
// A reusable tween on an interface node with four independent channels (position, scale,
// rotation, colour). Each plays from its start to its end value whenever the node becomes
// visible, and is put back to its start value when the node is hidden.
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace hearts {

class UIAnimator : public engine::Component {
 public:
  struct Channel {
    engine::Ease ease = engine::Ease::Linear;
    int loops = 1;  // -1 forever
    engine::LoopType loopType = engine::LoopType::Restart;
    double time = 1.0;
    double delay = 0.0;
  };

  bool translate = false;
  engine::Vec2 translateFrom, translateTo;
  bool translateToCurrentPostion = false;
  Channel translateTween;

  bool scale = false;
  engine::Vec2 scaleFrom{1, 1}, scaleTo{1, 1};
  Channel scaleTween;

  bool rotate = false;
  float rotateZFrom = 0, rotateZTo = 0;
  Channel rotateTween;

  bool color = false;
  engine::Color colorFrom, colorTo;
  int componentType = 0;  // 0 image, 1 rich-text label, 2 plain label
  Channel colorTween;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void setColor(engine::Color c);
  engine::Vec2 authoredPosition_;
};

}  // namespace hearts
