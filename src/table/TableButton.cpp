/*
 * Builds a pill-shaped button from a shadow, a face and a label, and handles its pointer events.
 * Press and release only animate the scale; the click alone runs the callback.
 */
#include "TableButton.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"

namespace hearts {

using namespace engine;

TableButton* TableButton::build(Node* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
                                std::function<void()> onClick) {
  Node* n = parent->createChild(name);
  n->setLocalPosition(Vec3(pos));
  Node* shadow = n->createChild("Shadow");
  shadow->setLocalPosition({0, 4});
  shadow->addComponent<Panel>(Color(0, 0, 0, 0.35f), size.y / 2, size);
  // Half the height as the corner radius makes the ends round, and the text scales with it: a
  // height of 52 gives size 23.
  auto* face = n->addComponent<Panel>(Color::rgba8(232, 178, 52), size.y / 2, size);
  face->raycastTarget = true;
  n->addComponent<Label>(text, static_cast<int>(size.y * 0.45f), Color::rgba8(58, 34, 6), true)->setBox(size);
  auto* b = n->addComponent<TableButton>();
  b->onClick = std::move(onClick);
  return b;
}

void TableButton::onPointerDown(const PointerEvent&) {
  Tweens::instance().scaleTo(node(), {0.94f, 0.94f}, 0.08).setRealTime();
}

void TableButton::onPointerUp(const PointerEvent&) {
  Tweens::instance().scaleTo(node(), {1, 1}, 0.12).setRealTime().setEase(Ease::OutBack);
}

void TableButton::onPointerClick(const PointerEvent&) {
  // Calling an empty std::function throws, so a button without a callback just ignores the click.
  if (onClick) onClick();
}

}  // namespace hearts
