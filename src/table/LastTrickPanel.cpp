/*
 * Rebuilds the recap from the match each time it opens, so no copy of the trick is kept between
 * openings. build() wires the chip and the trick piles to toggle(), which ends in show() or
 * hide(). update() polls the match: it offers the chip while a trick can be shown and closes the
 * panel when that ends or the count of cards in hands changes. Recap panels announce themselves
 * through recap::onOpened(), so opening one closes another.
 */
#include "table/LastTrickPanel.h"

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Card.h"
#include "match/Match.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/RecapWidgets.h"
#include "ui/Game.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"
#include "ui/UIText.h"

namespace hearts {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

// The pass recap's chip has the same x and a y 42 higher, so the two need moving together.
constexpr Vec2 kChipAt{330, 474};
constexpr Vec2 kPanelSize{500, 210};
constexpr float kSlotStep = 116;  // a card of the recap is 84 wide: the gaps keep the faces apart
constexpr float kCardY = -1;
constexpr Vec2 kNameAt{0, 79};
constexpr Vec2 kNameBox{112, 24};
// Ten wider than a card's 84, which leaves 5 of gold showing on either side of the winner's card.
constexpr Vec2 kMarkSize{94, 128};
// Taps land on a pile's few cards, or just beside them.
constexpr Vec2 kPileHit{80, 104};

bool inRound(match::Phase p) {
  return p == match::Phase::Play || p == match::Phase::TrickDone || p == match::Phase::RoundDone;
}

}  // namespace

LastTrickPanel* LastTrickPanel::build(Node* parent, GameScene* game, CardManager* cards) {
  Node* root = parent->createChild("LastTrick");
  auto* self = root->addComponent<LastTrickPanel>();
  self->game_ = game;
  self->chip_ = recap::chip(root, "LastTrickChip", kChipAt, LKeys::LASTTRICK, [self] { self->toggle(); });
  Node* body = nullptr;
  self->panel_ = recap::panel(
      root, "LastTrickPanel", kPanelSize, [self] { self->hide(); }, &body);
  UIBuild::keyText(body, "Title", RectTransform::fixed({0.5f, 0}, {0, 24}, {kPanelSize.x - 40, 32}), LKeys::LASTTRICK,
                   "text.labelLight");
  for (int i = 0; i < kMaxCards; ++i) {
    Slot& s = self->slots_[i];
    s.node = body->createChild("Slot" + std::to_string(i));
    s.mark = s.node->createChild("Winner");
    s.mark->setLocalPosition({0, kCardY});
    s.mark->addComponent<engine::Panel>(UIPalette::gold, 10, kMarkSize);
    s.card = recap::faceCard(s.node, {0, kCardY});
    s.name = UIBuild::text(s.node, "Name", RectTransform::fixed({0, 0}, kNameAt, kNameBox), "", "text.small");
    s.name->setEllipsis(true);  // under its card, no wider than the gap to the next one
  }
  for (int seat = 0; seat < static_cast<int>(cards->mTrickTargets.size()); ++seat) {
    Node* pile = cards->mTrickTargets[seat];
    // A fully transparent panel, there only to give the pile an area that takes taps.
    auto* hit = pile->addComponent<engine::Panel>(engine::Color(0, 0, 0, 0), 0, kPileHit);
    hit->raycastTarget = true;
    pile->addComponent<recap::TapArea>()->onTap = [self, seat] { self->onPileTapped(seat); };
  }
  return self;
}

void LastTrickPanel::onEnable() {
  opened_ = recap::onOpened().subscribe([this](const void* by) {
    if (by != this) hide();
  });
}

void LastTrickPanel::onDisable() { opened_.reset(); }

bool LastTrickPanel::available() const {
  const match::Match& m = game_->match();
  // The phase is tested first, so roundPlay() is read only once play has begun.
  return inRound(m.phase()) && !m.roundPlay().lastTrick().empty();
}

bool LastTrickPanel::shown() const { return panel_->activeSelf(); }

void LastTrickPanel::toggle() {
  if (shown())
    hide();
  else
    show();
}

void LastTrickPanel::onPileTapped(int seat) {
  if (available() && game_->match().roundPlay().lastTrick().winnerSeat() == seat) toggle();
}

void LastTrickPanel::show() {
  if (!available()) return;
  const match::Match& m = game_->match();
  const rules::Trick& trick = m.roundPlay().lastTrick();
  recap::onOpened().raise(this);
  // Shown first: the texts take their style as they are enabled, and the winner's name is told
  // apart from it afterwards.
  panel_->setActive(true);
  const int n = trick.size();
  const int winner = trick.winnerSeat();
  for (int i = 0; i < kMaxCards; ++i) {
    Slot& s = slots_[i];
    s.node->setActive(i < n);
    if (i >= n) continue;
    const int seat = trick.seatAt(i);
    // Centres the row for the cards there are: four sit at -174, -58, 58 and 174, three at -116, 0
    // and 116.
    s.node->setLocalPosition({(static_cast<float>(i) - static_cast<float>(n - 1) / 2) * kSlotStep, 0});
    recap::show(*s.card, trick.cardAt(i));
    s.mark->setActive(seat == winner);
    s.name->setText(seat == 0 ? Game::GetLocTxt(LKeys::YOU) : m.seat(seat).name);
    s.name->node()->getComponent<UIText>()->UpdateUI();
    // Nothing here sets the other names' colour, so a slot that was gold for an earlier trick
    // relies on UpdateUI() to restyle it; the gold must come after that call.
    if (seat == winner) s.name->setColor(UIPalette::gold);
  }
  // The mark update() compares with: if 48 cards were held at opening, the next one played makes
  // it 47 and the panel closes.
  cardsWhenShown_ = recap::cardsInHands(m);
}

void LastTrickPanel::hide() { panel_->setActive(false); }

void LastTrickPanel::update(float) {
  const bool can = available();
  // Compared first, so setActive() is called only when availability changes.
  if (chip_->activeSelf() != can) chip_->setActive(can);
  if (shown() && (!can || recap::cardsInHands(game_->match()) != cardsWhenShown_)) hide();
}

}  // namespace hearts
