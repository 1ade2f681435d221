#pragma once
// The round picture at a row's side: the picture, a frame that rounds it off in the row's own
// colour with a gold ring, and the loader over it. Pictures from the web are square; the frame
// makes them sit in the list like the guest avatars.
#include "engine/Math.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

struct RowAvatar {
  static constexpr float kSize = 68;

  engine::Sprite* picture = nullptr;
  engine::Sprite* frame = nullptr;  // tinted with the row's colour
  engine::Node* loader = nullptr;

  // Centred `x` points from the row's left edge.
  static RowAvatar build(engine::Node* row, float x, engine::Color rowColour);
};

}  // namespace hearts
