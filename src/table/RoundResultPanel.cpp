/*
 * Shows the standings after a round and at the end of a game on one reused panel. build lays out
 * the title, four rows, the footer and the button once and leaves the panel hidden; show fills
 * them from the scene and animates the panel in. While it is enabled, countdown events rewrite the
 * footer until hide switches the node off.
 */
#include "RoundResultPanel.h"

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/Player.h"
#include "table/TableButton.h"

namespace hearts {

using namespace engine;

RoundResultPanel* RoundResultPanel::build(Node* parent) {
  Node* root = parent->createChild("ResultPanel");
  root->setLocalPosition({640, 360});
  auto* dim = root->createChild("Dim");
  // The dim layer covers the whole 1280x720 table and is a raycast target, so pointer hits land on
  // it instead of passing to what lies beneath.
  dim->addComponent<Panel>(Color(0, 0, 0, 0.45f), 0, Vec2{1280, 720})->raycastTarget = true;
  Node* card = root->createChild("Card");
  card->addComponent<Panel>(Color::rgba8(250, 244, 226, 245), 22, Vec2{560, 400});
  auto* panel = root->addComponent<RoundResultPanel>();
  Node* t = card->createChild("Title");
  t->setLocalPosition({0, -160});
  panel->title = t->addComponent<Label>("", 30, Color::rgba8(30, 80, 50), true);
  panel->title->setBox({520, 44});
  for (int i = 0; i < 4; ++i) {
    Node* r = card->createChild("Row" + std::to_string(i));
    // Rows run from -90 in steps of 52: -90, -38, 14 and 66, which ends above the footer at 130.
    r->setLocalPosition({0, -90.f + i * 52});
    auto* l = r->addComponent<Label>("", 22, Color::rgba8(40, 40, 40));
    l->setBox({480, 40});
    panel->rows_.push_back(l);
  }
  Node* f = card->createChild("Footer");
  f->setLocalPosition({0, 130});
  panel->footer = f->addComponent<Label>("", 20, Color::rgba8(90, 70, 40));
  panel->footer->setBox({520, 34});
  // The button overlaps the footer's place; show makes just one of the two active at a time.
  panel->newGame = TableButton::build(card, "NewGame", "New game", {0, 150}, {200, 52}, [] {
                     Scenes::load("GameScene");
                   })->node();
  root->setActive(false);
  return panel;
}

void RoundResultPanel::onEnable() {
  // The handler captures this, so the subscription is kept in countdown_ and given up in
  // onDisable.
  countdown_ = PhotonManager::onPhotonNewGameEvent().subscribe([this](int s) { onCountdown(s); });
}

void RoundResultPanel::onDisable() { countdown_.reset(); }

void RoundResultPanel::show(GameScene& scene, bool gameOver) {
  node()->setActive(true);
  onEnable();
  // The list stays empty between rounds, so no row is marked as a winner before the game is over.
  std::vector<Player*> winners = gameOver ? scene.getWinners() : std::vector<Player*>{};
  title->setText(gameOver ? "Game over" : "Round " + std::to_string(scene.mRound));
  for (size_t i = 0; i < rows_.size(); ++i) {
    // There are always four rows; with three players the last is blanked, which also clears text
    // left from an earlier showing.
    if (i >= scene.mPlayers.size()) {
      rows_[i]->setText("");
      continue;
    }
    Player* p = scene.mPlayers[i];
    bool won = std::find(winners.begin(), winners.end(), p) != winners.end();
    std::string line = (won ? "<#B8860B>\xE2\x99\x9B " : "") + p->mName + (won ? "</color>" : "") +
                       "    <b>+" + std::to_string(p->mRoundPoint) + "</b>    total " +
                       std::to_string(p->getTotalPoints());
    if (p == scene.getShootTheMoonPlayer()) line += "    <#C9000F>shot the moon</color>";
    rows_[i]->setText(line);
  }
  // Stands in until the first countdown event replaces it through onCountdown.
  footer->setText(gameOver ? "" : "Next round in 15");
  footer->node()->setActive(!gameOver);
  newGame->setActive(gameOver);
  // Starts slightly small so that the tween has room to grow to full size, with a short overshoot
  // from OutBack.
  node()->setLocalScale(0.92f);
  Tweens::instance().scaleTo(node(), {1, 1}, 0.25).setEase(Ease::OutBack);
}

void RoundResultPanel::hide() { node()->setActive(false); }

void RoundResultPanel::onCountdown(int seconds) {
  if (footer) footer->setText("Next round in " + std::to_string(seconds));
}

}  // namespace hearts
