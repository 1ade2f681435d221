/*
 * Reads and writes the look of a node through static helpers that find the component anew on each
 * call and keep no state. Where a node has both a sprite and a panel, the sprite is tried first
 * for reading and for writing, so both reach the same component. A null node is accepted: reads
 * give a default value and writes do nothing.
 */
#include "ui/UIGraphic.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace hearts {

engine::Component* UIGraphic::of(engine::Node* n) {
  if (!n) return nullptr;
  if (auto* s = n->getComponent<engine::Sprite>()) return s;
  if (auto* p = n->getComponent<engine::Panel>()) return p;
  return nullptr;
}

engine::Color UIGraphic::color(engine::Node* n) {
  if (!n) return {};
  if (auto* s = n->getComponent<engine::Sprite>()) return s->color;
  if (auto* p = n->getComponent<engine::Panel>()) return p->color;
  return {};
}

void UIGraphic::setColor(engine::Node* n, engine::Color c) {
  if (!n) return;
  if (auto* s = n->getComponent<engine::Sprite>())
    s->color = c;
  else if (auto* p = n->getComponent<engine::Panel>())
    p->color = c;
}

void UIGraphic::setAlpha(engine::Node* n, float a) {
  // The whole colour is read first so that only the opacity changes and the tint stays.
  engine::Color c = color(n);
  c.a = a;
  setColor(n, c);
}

void UIGraphic::setPicture(engine::Node* n, const std::string& picture) {
  // An empty name keeps the picture already shown.
  if (picture.empty() || !n) return;
  if (auto* s = n->getComponent<engine::Sprite>()) s->setPicture(picture);
}

void UIGraphic::collect(engine::Node* n, std::vector<engine::Node*>& out) {
  if (!n) return;
  if (has(n)) out.push_back(n);
  for (auto& c : n->children()) collect(c.get(), out);
}

engine::Label* UIGraphic::firstLabel(engine::Node* n) {
  return n ? n->getComponentInChildren<engine::Label>() : nullptr;
}

bool UITag::is(engine::Node* n, const std::string& tag) {
  auto* t = n ? n->getComponent<UITag>() : nullptr;
  return t && t->tag == tag;
}

}  // namespace hearts
