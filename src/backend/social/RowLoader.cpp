/*
 * Builds a ring of eight dots that grow and become more opaque around the circle, and turns the
 * whole node a little each frame, so the dots themselves never move within it.
 */
#include "RowLoader.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"

namespace hearts {

engine::Node* RowLoader::build(engine::Node* parent, const std::string& name, const engine::RectTransform& rect) {
  engine::Node* n = UIBuild::node(parent, name, rect);
  const float radius = 16.f;
  for (int i = 0; i < 8; ++i) {
    // Steps of 45 degrees in radians: dot 0 sits at (0, -16), dot 2 at (16, 0).
    const float a = static_cast<float>(i) * 45.f * 3.14159265f / 180.f;
    const float size = 5.f + static_cast<float>(i) * 0.6f;
    engine::Node* dot =
        UIBuild::node(n, "Dot", place::centre({std::sin(a) * radius, -std::cos(a) * radius}, {size, size}));
    dot->addComponent<engine::Panel>(UIPalette::goldDeep.withAlpha(0.3f + 0.0875f * static_cast<float>(i)), size / 2);
  }
  n->addComponent<RowLoader>();
  return n;
}

void RowLoader::update(float dt) {
  // The remainder keeps the angle within one turn however long the loader runs.
  node()->setLocalRotation(std::fmod(node()->localRotation() + kDegreesPerSecond * dt, 360.f));
}

}  // namespace hearts
