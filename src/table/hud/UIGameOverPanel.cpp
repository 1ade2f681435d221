#include "table/hud/UIGameOverPanel.h"

#include <algorithm>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "game/GameConsts.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "match/Match.h"
#include "table/Player.h"
#include "table/hud/HudStyle.h"
#include "table/hud/ResultItem.h"
#include "ui/Game.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"

namespace hearts {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {
RectTransform at(Vec2 anchor, Vec2 pos, Vec2 size) { return RectTransform::fixed(anchor, pos, size); }
constexpr Vec2 kCard{960, 610};
constexpr float kItemGap = 24;

// A caption over a value on the title band, for the round and the match limit.
engine::Label* bandChip(Node* band, const std::string& name, float anchorX, float x, LKeys caption) {
  Node* chip = UIBuild::panel(band, name, at({anchorX, 0.5f}, {x, 0}, {150, 56}), UIPalette::feltDeep, 16);
  chip->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::keyText(chip, "Caption", at({0.5f, 0}, {0, 15}, {140, 20}), caption, "text.small"), 16,
           UIPalette::creamDim);
  return ownStyle(UIBuild::text(chip, "Value", at({0.5f, 1}, {0, -18}, {140, 30}), "", "text.labelLight"), 24,
                  UIPalette::gold);
}

Node* banner(Node* card, const std::string& name, LKeys key, Color fill, Color ink) {
  Node* b = UIBuild::panel(card, name, at({0.5f, 1}, {0, -138}, {420, 58}), fill, 29);
  b->getComponent<engine::Panel>()->raycastTarget = false;
  engine::Label* l = ownStyle(UIBuild::keyText(b, "Text", RectTransform::stretch(), key, "text.heading"), 32, ink);
  l->setShadow(Color(0, 0, 0, 0.25f), {0, 2});
  b->setActive(false);
  return b;
}
}  // namespace

UIGameOverPanel* UIGameOverPanel::build(Node* screen, std::function<void()> onNewGame, std::function<void()> onHome) {
  Node* card = UIBuild::card(screen, "ResultCard", at({0.5f, 0.5f}, {0, 4}, kCard), UIPalette::cream, 30);
  auto* panel = card->addComponent<UIGameOverPanel>();
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 50}, {kCard.x - 24, 80}), UIPalette::felt, 24);
  band->getComponent<engine::Panel>()->raycastTarget = false;
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::SCORECARD, "text.windowTitle");
  panel->mRoundText = bandChip(band, "Round", 0, 88, LKeys::ROUND);
  panel->mMatchPointsText = bandChip(band, "MatchPoints", 1, -88, LKeys::GAMEPOINTS);

  panel->mResultItemContainer =
      UIBuild::node(card, "Results", at({0.5f, 0}, {0, 262}, {kCard.x - 40, ResultItem::kSize.y}));
  for (int i = 0; i < 4; ++i) {
    ResultItem* item = ResultItem::build(panel->mResultItemContainer, i);
    item->node()->setActive(false);
    panel->mResItems.push_back(item);
  }

  panel->mNewGameNotice =
      UIBuild::panel(card, "NewGameNotice", at({0.5f, 1}, {-120, -62}, {540, 68}), UIPalette::feltDeep, 22);
  panel->mNewGameNotice->getComponent<engine::Panel>()->raycastTarget = false;
  panel->mNewGameNoticeText =
      ownStyle(UIBuild::text(panel->mNewGameNotice, "Text", RectTransform::stretch(), "", "text.labelLight"), 24,
               UIPalette::cream);

  panel->winAnimationScreen = banner(card, "WinBanner", LKeys::YOUWON, UIPalette::gold, UIPalette::ink);
  panel->looseAnimationScreen = banner(card, "LoseBanner", LKeys::YOULOST, UIPalette::inkSoft, UIPalette::cream);
  panel->winAnimation = panel->winAnimationScreen->find("Text");
  panel->loseAnimation = panel->looseAnimationScreen->find("Text");

  panel->mNewGameBtn = UIBuild::button(card, "NewGame", at({0.5f, 1}, {140, -62}, {250, 64}), "button.primary",
                                       LKeys::NEWGAME, std::move(onNewGame));
  panel->mNewGameButtonText = panel->mNewGameBtn->node()->find("Label")->getComponent<engine::Label>();
  panel->mHomeBtn = UIBuild::button(card, "Home", at({0.5f, 1}, {-140, -62}, {250, 64}), "button.secondary",
                                    LKeys::HOME, std::move(onHome))
                        ->node();
  panel->mNewGameBtn->node()->setActive(false);
  panel->mNewGameNotice->setActive(false);
  return panel;
}

void UIGameOverPanel::onEnable() {
  countdown_ = PhotonManager::onPhotonNewGameEvent().subscribe([this](int s) { onPhotonNewGameEvent(s); });
}

void UIGameOverPanel::onDisable() { countdown_.reset(); }

void UIGameOverPanel::Init(bool, bool, int round) {
  mNewGameBtn->node()->setActive(false);
  mNewGameNotice->setActive(false);
  // Between rounds the home button sits beside the countdown; at the end beside the new game.
  mHomeBtn->rect().anchoredPosition = {300, -62};
  mHomeBtn->rect().sizeDelta = {220, 64};
  winAnimationScreen->setActive(false);
  looseAnimationScreen->setActive(false);
  mRoundText->setText(std::string("#").append(std::to_string(round)));
  mMatchPointsText->setText(std::string(" ").append(std::to_string(GameConsts::MATCH_POINT)));
  fill();
}

void UIGameOverPanel::fill() {
  GameScene* g = mGameScene;
  if (!g || g->mPlayers.empty()) return;
  const match::Match& m = g->match();
  int seats = std::min(static_cast<int>(g->mPlayers.size()), static_cast<int>(mResItems.size()));
  for (int i = 0; i < static_cast<int>(mResItems.size()); ++i) {
    ResultItem* item = mResItems[i];
    if (i >= seats) {
      item->node()->setActive(false);
      continue;
    }
    const Player* p = g->mPlayers[i];
    const std::vector<int>& rounds = m.roundHistory(i);
    item->show(p->mName, p->mProfile, rounds.empty() ? 0 : rounds.back(), m.total(i));
    if (p == g->getShootTheMoonPlayer()) item->shootTheMoon();
  }
  layOut(seats);
  if (!g->isGameOver()) return;
  mNewGameBtn->node()->setActive(true);
  mHomeBtn->rect().anchoredPosition = {-140, -62};
  mHomeBtn->rect().sizeDelta = {250, 64};
  auto winners = g->getWinners();
  for (const Player* w : winners)
    if (w->mSeatID >= 0 && w->mSeatID < seats) mResItems[w->mSeatID]->setAsWinner();
  showBanner(std::find(winners.begin(), winners.end(), g->mPlayers[0]) != winners.end());
  mNewGameButtonText->setText(
      Game::GetLocTxt(GameConsts::PLAY_MODE == PlayMode::PlayWithFriends ? LKeys::REMATCH : LKeys::NEWGAME));
}

void UIGameOverPanel::layOut(int shown) {
  float width = shown * ResultItem::kSize.x + (shown - 1) * kItemGap;
  for (int i = 0; i < shown; ++i)
    mResItems[i]->node()->rect().anchoredPosition = {
        -width / 2 + ResultItem::kSize.x / 2 + i * (ResultItem::kSize.x + kItemGap), 0};
}

void UIGameOverPanel::showBanner(bool won) {
  Node* b = won ? winAnimationScreen : looseAnimationScreen;
  b->setActive(true);
  b->setLocalScale(0.3f);
  engine::Tweens::instance().scaleTo(b, {1, 1}, 0.45).setEase(engine::Ease::OutBack);
}

void UIGameOverPanel::resetResItems() {
  for (ResultItem* item : mResItems) item->reset();
  mNewGameNotice->setActive(false);
  winAnimationScreen->setActive(false);
  looseAnimationScreen->setActive(false);
}

void UIGameOverPanel::onPhotonNewGameEvent(int seconds) {
  mNewGameNotice->setActive(true);
  // The countdown runs between the rounds of one game: it announces the next round.
  mNewGameNoticeText->setText(Game::GetLocTxt(LKeys::NEXTROUNDIN) + " <size=35><#FFFF00>" + std::to_string(seconds));
}

}  // namespace hearts
