#pragma once
// The card view template. Theme 0 is the only one: a cream face with the index (letter over a
// small pip) at the top left and a big pip or a court picture in the middle.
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

  // Makes a card view under `parent` at local position zero and scale 1, showing its face.
  static Card* build(engine::Node* parent, int themeIndex = 0);
  // Shows the card's suit and face on its view.
  static void apply(Card& card);

  // Picture names, made once: every card of every round asks for them.
  static const std::string& suitPicture(int suit);
  static const std::string& courtPicture(int face, bool red);
};

}  // namespace hearts
