#pragma once
// A widget's "image" is either a picture (Sprite) or a rounded panel (Panel); these reach
// whichever a node has.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Node;
class Label;
}  // namespace engine

namespace hearts {

struct UIGraphic {
  static engine::Component* of(engine::Node* n);
  static bool has(engine::Node* n) { return of(n) != nullptr; }
  static engine::Color color(engine::Node* n);
  static void setColor(engine::Node* n, engine::Color c);
  static void setAlpha(engine::Node* n, float a);
  static void setPicture(engine::Node* n, const std::string& picture);
  // Every node below `n` (itself first) that has a picture or panel, in tree order.
  static void collect(engine::Node* n, std::vector<engine::Node*>& out);
  static engine::Label* firstLabel(engine::Node* n);
};

// Marks a node for widgets that treat their children by kind ("NonButtonChild").
class UITag : public engine::Component {
 public:
  explicit UITag(std::string t = "") : tag(std::move(t)) {}
  std::string tag;
  static bool is(engine::Node* n, const std::string& tag);
};

}  // namespace hearts
