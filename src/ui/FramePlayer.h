#pragma once
// Plays a frame animation (named sequences of pictures) on the node's Sprite.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "ui/UIStyles.h"

namespace hearts {

class FramePlayer : public engine::Component {
 public:
  std::shared_ptr<FlashClip> clip;
  bool loop = true;

  void play(const std::string& sequence);
  void jumpToEnd();
  const std::string& sequence() const { return sequence_; }
  int frame() const { return frame_; }

 protected:
  void update(float dt) override;

 private:
  void show();
  std::string sequence_;
  int frame_ = 0;
  float elapsed_ = 0;
};

}  // namespace hearts
