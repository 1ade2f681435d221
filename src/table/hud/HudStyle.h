#pragma once
// A styled text that keeps the size and colour the HUD gives it: the style still picks the font,
// but showing the panel again no longer re-applies the style's size and colour over ours.
#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/UIText.h"

namespace hearts {

inline engine::Label* ownStyle(engine::Label* l, int size, engine::Color color) {
  if (auto* t = l->node()->getComponent<UIText>()) t->style = nullptr;
  l->setSize(size);
  l->setColor(color);
  return l;
}

}  // namespace hearts
