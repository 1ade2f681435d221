/*
 * Builds the shared pieces of the recaps and keeps no recap state itself. chip and panel return
 * hidden nodes that the caller switches on when there is something to tell, and faceCard makes a
 * scaled view that show later fills with a card.
 */
#include "table/RecapWidgets.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Card.h"
#include "game/CardTheme.h"
#include "match/Match.h"
#include "rules/CardCode.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"

namespace hearts::recap {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

// Created on the first call and shared by all callers, so whoever raises it and whoever listens
// meet on the same object.
engine::Event<const void*>& onOpened() {
  static engine::Event<const void*> e;
  return e;
}

void Chip::onPointerDown(const engine::PointerEvent&) { node()->setLocalScale(0.94f); }
void Chip::onPointerUp(const engine::PointerEvent&) { node()->setLocalScale(1.f); }

Node* chip(Node* parent, const std::string& name, Vec2 at, LKeys key, std::function<void()> onTap) {
  // Dark, as the recaps' panels are: the small text keeps a contrast of 9:1 on it.
  Node* n = UIBuild::panel(parent, name, RectTransform::fixed({0, 0}, at, kChipSize),
                           UIPalette::feltDeep.withAlpha(0.85f), kChipSize.y / 2);
  // The insets leave the text 146 by 34 of the chip's 170 by 38, clear of the round ends.
  RectTransform area = RectTransform::stretch();
  area.setOffsets({12, 2}, {-12, -2});
  UIBuild::keyText(n, "Label", area, key, "text.small");
  n->addComponent<Chip>()->onTap = std::move(onTap);
  n->setActive(false);
  return n;
}

Node* panel(Node* parent, const std::string& name, Vec2 size, std::function<void()> onTap, Node** body) {
  Node* holder = parent->createChild(name);
  Node* card = UIBuild::card(holder, "Card", RectTransform::fixed({0, 0}, kPanelAt, size),
                             UIPalette::feltDeep.withAlpha(0.94f), 18);
  card->addComponent<TapArea>()->onTap = std::move(onTap);
  // The holder is hidden, not the card, so callers must toggle the returned node; body may be null
  // when the panel needs no filling.
  holder->setActive(false);
  if (body) *body = card;
  return holder;
}

Card* faceCard(Node* parent, Vec2 at) {
  Card* card = CardTheme::build(parent);
  card->node()->setLocalPosition(engine::Vec3(at));
  card->node()->setLocalScale(kCardScale);
  return card;
}

void show(Card& view, rules::Card card) {
  view.setFromCode(std::string(rules::CardCode::toCode(card)));
  view.setFaceVisible();
}

// Sums over the seats in play, whatever their number: four hands of 13 give 52, and 51 after the
// first card is played.
int cardsInHands(const match::Match& m) {
  int n = 0;
  for (int s = 0; s < m.seatCount(); ++s) n += m.hand(s).count();
  return n;
}

}  // namespace hearts::recap
