/*
 * Shows what the local player, seat 0, gave and got in the round's pass, in two columns that
 * build() lays out once and show() refills from the match. The recap becomes available only after
 * CardManager::onPassComplete() has marked the current round, and update() polls for that to offer
 * the chip. It also closes the panel when the count of cards in hands changes, and
 * recap::onOpened() closes it when another recap opens.
 */
#include "table/PassSummaryPanel.h"

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/Card.h"
#include "match/Match.h"
#include "rules/CardSet.h"
#include "rules/PassCycle.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/RecapWidgets.h"
#include "ui/UIBuild.h"
#include "ui/UILocalizedText.h"
#include "ui/UIPalette.h"

namespace hearts {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr Vec2 kChipAt{330, 516};
constexpr Vec2 kPanelSize{620, 190};
// With cards 92 apart, the right column's centres are at 60, 152 and 244. Their faces span 18 to
// 286, clear of the divider and inside the half-panel of 310.
constexpr float kColumnX = 152;
constexpr Vec2 kHeadingBox{284, 30};
constexpr float kCardStep = 92;  // the recap's cards are 84 wide
constexpr float kCardY = 7;

bool inRound(match::Phase p) {
  return p == match::Phase::Play || p == match::Phase::TrickDone || p == match::Phase::RoundDone;
}

}  // namespace

namespace {
// At four seats this is seat 3, and seat 2 is across; at three it is seat 2, and nobody is across.
// Seat 1 counts as left even when it is the last seat.
bool onTheRight(int seat, int seats) { return seat == seats - 1 && seat > 1; }
}  // namespace

LKeys PassSummaryPanel::passedTo(int seat, int seats) {
  return seat == 1 ? LKeys::PASSEDLEFT : onTheRight(seat, seats) ? LKeys::PASSEDRIGHT : LKeys::PASSEDACROSS;
}

LKeys PassSummaryPanel::receivedFrom(int seat, int seats) {
  return seat == 1                 ? LKeys::RECEIVEDFROMLEFT
         : onTheRight(seat, seats) ? LKeys::RECEIVEDFROMRIGHT
                                   : LKeys::RECEIVEDFROMACROSS;
}

PassSummaryPanel* PassSummaryPanel::build(Node* parent, GameScene* game) {
  Node* root = parent->createChild("PassSummary");
  auto* self = root->addComponent<PassSummaryPanel>();
  self->game_ = game;
  self->chip_ = recap::chip(root, "PassChip", kChipAt, LKeys::PASSEDCARDS, [self] { self->toggle(); });
  Node* body = nullptr;
  self->panel_ = recap::panel(
      root, "PassPanel", kPanelSize, [self] { self->hide(); }, &body);
  Node* rule = body->createChild("Divider");
  rule->addComponent<engine::Panel>(UIPalette::creamDim.withAlpha(0.25f), 1, Vec2{2, kPanelSize.y - 28});
  for (int c = 0; c < 2; ++c) {
    const float x = c == 0 ? -kColumnX : kColumnX;
    Column& col = self->columns_[c];
    engine::Label* heading =
        UIBuild::keyText(body, c == 0 ? "Passed" : "Received", RectTransform::fixed({0.5f, 0}, {x, 26}, kHeadingBox),
                         c == 0 ? LKeys::PASSEDLEFT : LKeys::RECEIVEDFROMRIGHT, "text.small");
    // Kept so that show() can change the key; the direction is not known while building.
    col.heading = heading->node()->getComponent<UILocalizedText>();
    for (int i = 0; i < kPassSize; ++i)
      col.cards[i] = recap::faceCard(body, {x + static_cast<float>(i - 1) * kCardStep, kCardY});
  }
  return self;
}

void PassSummaryPanel::onEnable() {
  // Only an exchange that completes while this is enabled is noted.
  exchanged_ = CardManager::onPassComplete().subscribe([this] { exchangeRound_ = game_->match().round(); });
  opened_ = recap::onOpened().subscribe([this](const void* by) {
    if (by != this) hide();
  });
}

void PassSummaryPanel::onDisable() {
  exchanged_.reset();
  opened_.reset();
}

bool PassSummaryPanel::available() const {
  const match::Match& m = game_->match();
  if (m.round() != exchangeRound_ || !inRound(m.phase())) return false;
  const int giver = rules::PassCycle::passGiver(0, m.passDirection(), m.seatCount());
  // The giver is tested before its pass is read, so a result of 0 or less never reaches passOf().
  // Both passes must be full, or a column would lack cards.
  return giver > 0 && m.passOf(0).size() == kPassSize && m.passOf(giver).size() == kPassSize;
}

bool PassSummaryPanel::shown() const { return panel_->activeSelf(); }

void PassSummaryPanel::toggle() {
  if (shown())
    hide();
  else
    show();
}

void PassSummaryPanel::show() {
  if (!available()) return;
  const match::Match& m = game_->match();
  const int dir = m.passDirection(), seats = m.seatCount();
  const int to = rules::PassCycle::getPassPlayer(0, dir, seats);
  const int from = rules::PassCycle::passGiver(0, dir, seats);
  recap::onOpened().raise(this);
  panel_->setActive(true);
  const int seatOf[2] = {to, from};
  for (int c = 0; c < 2; ++c) {
    Column& col = columns_[c];
    // A pass to seat 1 of four comes with cards from seat 3, so the headings read left and right.
    col.heading->setKey(c == 0 ? passedTo(seatOf[c], seats) : receivedFrom(seatOf[c], seats));
    // In the order the hand sorts them, as they were picked from it or joined it.
    rules::CardSet cards;
    // What seat 0 received is read as what its giver passed.
    for (rules::Card card : m.passOf(c == 0 ? 0 : from)) cards.add(card);
    // Old faces are overwritten, not cleared, which relies on available() having required
    // kPassSize cards of each pass.
    int i = 0;
    for (rules::Card card : cards.inHandOrder())
      if (i < kPassSize) recap::show(*col.cards[i++], card);
  }
  cardsWhenShown_ = recap::cardsInHands(m);
}

void PassSummaryPanel::hide() { panel_->setActive(false); }

void PassSummaryPanel::update(float) {
  const bool can = available();
  if (chip_->activeSelf() != can) chip_->setActive(can);
  if (shown() && (!can || recap::cardsInHands(game_->match()) != cardsWhenShown_)) hide();
}

}  // namespace hearts
