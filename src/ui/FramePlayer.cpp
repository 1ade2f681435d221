/*
 * Advances through the named sequence by elapsed time and puts the current picture on the node's
 * Sprite; a missing clip or an empty sequence leaves the picture as it is.
 */
#include "ui/FramePlayer.h"

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace hearts {

void FramePlayer::play(const std::string& sequence) {
  sequence_ = sequence;
  frame_ = 0;
  elapsed_ = 0;
  show();
}

void FramePlayer::jumpToEnd() {
  if (!clip) return;
  auto it = clip->sequences.find(sequence_);
  if (it == clip->sequences.end() || it->second.empty()) return;
  // Without looping the last frame stays; with it, update() goes on from there to frame 0.
  frame_ = static_cast<int>(it->second.size()) - 1;
  show();
}

void FramePlayer::show() {
  if (!clip) return;
  auto it = clip->sequences.find(sequence_);
  if (it == clip->sequences.end() || it->second.empty()) return;
  if (auto* s = node()->getComponent<engine::Sprite>()) s->setPicture(it->second[static_cast<size_t>(frame_)]);
}

void FramePlayer::update(float dt) {
  if (!clip || clip->framesPerSecond <= 0) return;
  auto it = clip->sequences.find(sequence_);
  if (it == clip->sequences.end() || it->second.size() < 2) return;
  elapsed_ += dt;
  float step = 1.f / clip->framesPerSecond;
  bool changed = false;
  // Catches up after slow frames: at 10 frames per second, 0.25 s advances two pictures and
  // carries 0.05 s over.
  while (elapsed_ >= step) {
    elapsed_ -= step;
    int last = static_cast<int>(it->second.size()) - 1;
    if (frame_ < last)
      ++frame_;
    else if (loop)
      frame_ = 0;
    changed = true;
  }
  if (changed) show();
}

}  // namespace hearts
