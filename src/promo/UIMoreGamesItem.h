#pragma once
// One app of the more-games grid: its icon, its name and the button that opens its store page.
namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class UIButton;

struct UIMoreGamesItem {
  engine::Node* root = nullptr;
  engine::Sprite* icon = nullptr;
  engine::Label* nameLabel = nullptr;
  UIButton* button = nullptr;
};

}  // namespace hearts
