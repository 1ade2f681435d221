#pragma once
// A tappable rounded button with a label; presses shrink it a little.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {
class Node;
}

namespace hearts {

class TableButton : public engine::Component, public engine::PointerHandler {
 public:
  static TableButton* build(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                            engine::Vec2 size, std::function<void()> onClick);
  std::function<void()> onClick;
  void onPointerDown(const engine::PointerEvent&) override;
  void onPointerUp(const engine::PointerEvent&) override;
  void onPointerClick(const engine::PointerEvent&) override;
};

}  // namespace hearts
