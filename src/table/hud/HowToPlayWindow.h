#pragma once
// The how-to-play window: the hand-arranging demonstration on a panel of felt, the page of text
// under it.
namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class GameSceneUIController;

struct HowToPlayWindow {
  static constexpr float kCardScale = 0.5f;
  // Builds the window under the canvas; returns the page's text, which the HUD fills.
  static engine::Label* build(GameSceneUIController& c, engine::Node* canvas);
};

}  // namespace hearts
