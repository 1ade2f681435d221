#pragma once
// The card view template. Theme 0 is the only one: a cream face with the index (rank over a small
// pip) at the top left and again, turned about the centre, at the bottom right; number cards carry
// their rank's pips in the classic arrangement, the ace one big pip, the courts their picture.
#include <string>

#include "engine/Math.h"

namespace engine {
class Node;
}

namespace hearts {

class Card;

class CardTheme {
 public:
  static constexpr engine::Vec2 kCardSize{140, 196};
  // The ten carries the most.
  static constexpr int kMaxPips = 10;

  // Makes a card view under `parent` at local position zero and scale 1, showing its face.
  static Card* build(engine::Node* parent, int themeIndex = 0);
  // Shows the card's suit and face on its view.
  static void apply(Card& card);

  // Picture names, made once: every card of every round asks for them.
  static const std::string& suitPicture(int suit);
  // The suit's shape in white, for the face to tint with its ink.
  static const std::string& pipPicture(int suit);
  static const std::string& courtPicture(int face, bool red);
};

}  // namespace hearts
