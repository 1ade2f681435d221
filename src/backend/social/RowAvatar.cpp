/*
 * Stacks picture, tinted frame, gold ring and loader on one shared centre, under a node pinned to
 * the middle of the row's left edge.
 */
#include "RowAvatar.h"

#include "backend/social/RowLoader.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"

namespace hearts {

using place::at;
using place::centre;

RowAvatar RowAvatar::build(engine::Node* row, float x, engine::Color rowColour) {
  RowAvatar a;
  engine::Node* n = UIBuild::node(row, "Avatar", at({0, 0.5f}, {x, 0}, {kSize, kSize}));
  // With kSize at 68 the picture is 64 across, so its edges stay 2 points inside the frame's on
  // each side.
  a.picture = UIBuild::node(n, "Picture", centre({0, 0}, {kSize - 4, kSize - 4}))->addComponent<engine::Sprite>();
  engine::Node* frame = UIBuild::node(n, "Frame", centre({0, 0}, {kSize, kSize}));
  a.frame = frame->addComponent<engine::Sprite>("social/picture_mask.png");
  a.frame->color = rowColour;
  UIBuild::node(n, "Ring", centre({0, 0}, {kSize, kSize}))
      ->addComponent<engine::Sprite>("social/picture_ring.png")
      ->color = UIPalette::gold;
  a.loader = RowLoader::build(n, "Loader", centre({0, 0}, {44, 44}));
  return a;
}

}  // namespace hearts
