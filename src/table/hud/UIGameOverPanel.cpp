/*
 * Shows the result card after a round or a whole game: a column per player, the moon line, and a
 * bottom row of buttons beside a status plate. build makes the parts once and leaves the changing
 * ones hidden. Init clears what the last result showed, then fill reads the game scene and turns
 * on what this result needs. Between rounds that is Home and perhaps Continue, with the countdown
 * arriving by event; at the game's end it is New Game, the banner and the coins. Code that shows a
 * new part has to have it hidden again in Init or resetResItems.
 */
#include "table/hud/UIGameOverPanel.h"

#include <algorithm>
#include <string>

#include "engine/Fonts.h"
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
using place::at;
// The parts are stacked by hand within these 610: the moon line covers 414 to 442, the banner 449
// to 507 and the status plate 514 to 582. A change to one height or centre can make neighbours
// overlap.
constexpr Vec2 kCard{960, 610};
constexpr float kItemGap = 24;
// The bottom row: its right edge from the card's middle, the gap between its parts, its line.
// The buttons are no wider than their words need in every language, so that the status keeps room
// for the longest countdown ("A próxima rodada começa em 15").
constexpr float kRowRight = kCard.x / 2 - 20;
constexpr float kRowGap = 12;
constexpr float kRowY = -62;
constexpr float kStatusHeight = 68;
constexpr float kButton = 210;
// The moon line, between the columns and the banner.
constexpr Vec2 kMoonLine{kCard.x - 80, 28};
constexpr float kMoonLineY = 428;
constexpr const char* kMoonGlyph = "\xE2\x98\xBE ";
constexpr const char* kDash = " \xE2\x80\x94 ";
// The figures on the status plate stand out as the countdown's do.
std::string figure(const std::string& text) { return " <size=35><#FFFF00>" + text; }

// Makes a hidden plate and hands its label back through text. The place and width given here are
// provisional, as layOutBottomRow fits the plate to the buttons shown.
Node* statusPlate(Node* card, const std::string& name, engine::Label** text) {
  Node* plate =
      UIBuild::panel(card, name, at({0.5f, 1}, {0, kRowY}, {kCard.x / 2, kStatusHeight}), UIPalette::feltDeep, 22);
  plate->getComponent<engine::Panel>()->raycastTarget = false;
  *text = ownStyle(UIBuild::text(plate, "Text", RectTransform::stretch(), "", "text.labelLight"), 24, UIPalette::cream);
  plate->setActive(false);
  return plate;
}

// A caption over a value on the title band, for the round and the match limit.
engine::Label* bandChip(Node* band, const std::string& name, float anchorX, float x, LKeys caption) {
  // With x at 88 and a width of 150, the chip starts 13 in from the band's edge; anchor 1 with -88
  // mirrors it on the right.
  Node* chip = UIBuild::panel(band, name, at({anchorX, 0.5f}, {x, 0}, {150, 56}), UIPalette::feltDeep, 16);
  chip->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::keyText(chip, "Caption", at({0.5f, 0}, {0, 15}, {140, 20}), caption, "text.small"), 16,
           UIPalette::creamDim);
  return ownStyle(UIBuild::text(chip, "Value", at({0.5f, 1}, {0, -18}, {140, 30}), "", "text.labelLight"), 24,
                  UIPalette::gold);
}

// Both banners are built on the same spot, so only one may be active at a time; showBanner picks
// it.
Node* banner(Node* card, const std::string& name, LKeys key, Color fill, Color ink) {
  Node* b = UIBuild::panel(card, name, at({0.5f, 1}, {0, -132}, {420, 58}), fill, 29);
  b->getComponent<engine::Panel>()->raycastTarget = false;
  engine::Label* l = ownStyle(UIBuild::keyText(b, "Text", RectTransform::stretch(), key, "text.heading"), 32, ink);
  l->setShadow(Color(0, 0, 0, 0.25f), {0, 2});
  b->setActive(false);
  return b;
}
}  // namespace

// The card does nothing until Init is called, and fill shows no result until mGameScene has been
// set, which is not done here.
UIGameOverPanel* UIGameOverPanel::build(Node* screen, std::function<void()> onNewGame, std::function<void()> onHome,
                                        std::function<void()> onContinue) {
  Node* card = UIBuild::card(screen, "ResultCard", at({0.5f, 0.5f}, {0, 4}, kCard), UIPalette::cream, 30);
  auto* panel = card->addComponent<UIGameOverPanel>();
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 50}, {kCard.x - 24, 80}), UIPalette::felt, 24);
  band->getComponent<engine::Panel>()->raycastTarget = false;
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::SCORECARD, "text.windowTitle");
  panel->mRoundText = bandChip(band, "Round", 0, 88, LKeys::ROUND);
  panel->mMatchPointsText = bandChip(band, "MatchPoints", 1, -88, LKeys::GAMEPOINTS);

  panel->mResultItemContainer =
      UIBuild::node(card, "Results", at({0.5f, 0}, {0, 262}, {kCard.x - 40, ResultItem::kSize.y}));
  // An item's index is its player's index in the scene's list; fill and layOut both count on this
  // order.
  for (int i = 0; i < 4; ++i) {
    ResultItem* item = ResultItem::build(panel->mResultItemContainer, i);
    item->node()->setActive(false);
    panel->mResItems.push_back(item);
  }

  panel->mNewGameNotice = statusPlate(card, "NewGameNotice", &panel->mNewGameNoticeText);
  panel->mCoinsWon = statusPlate(card, "CoinsWon", &panel->mCoinsWonText);

  panel->mMoonText = ownStyle(
      UIBuild::text(card, "MoonLine", at({0.5f, 0}, {0, kMoonLineY}, kMoonLine), "", "text.label"), 20, UIPalette::ink);
  // A second guard for the case where the fixed words alone overrun the line; showMoon shortens
  // the name first.
  panel->mMoonText->setEllipsis(true);
  panel->mMoonText->node()->setActive(false);

  panel->winAnimationScreen = banner(card, "WinBanner", LKeys::YOUWON, UIPalette::gold, UIPalette::ink);
  panel->looseAnimationScreen = banner(card, "LoseBanner", LKeys::YOULOST, UIPalette::inkSoft, UIPalette::cream);
  panel->winAnimation = panel->winAnimationScreen->find("Text");
  panel->loseAnimation = panel->looseAnimationScreen->find("Text");

  // The position and the width of 250 hold only until layOutBottomRow places the button at its
  // width for the row.
  panel->mNewGameBtn = UIBuild::button(card, "NewGame", at({0.5f, 1}, {140, -62}, {250, 64}), "button.primary",
                                       LKeys::NEWGAME, std::move(onNewGame));
  panel->mNewGameButtonText = panel->mNewGameBtn->node()->find("Label")->getComponent<engine::Label>();
  panel->mHomeBtn = UIBuild::button(card, "Home", at({0.5f, 1}, {-140, -62}, {250, 64}), "button.secondary",
                                    LKeys::HOME, std::move(onHome))
                        ->node();
  // One tap: the button goes at once, so a second tap cannot reach the round it started.
  panel->mContinueBtn = UIBuild::button(card, "Continue", at({0.5f, 1}, {0, kRowY}, {kButton, 64}), "button.primary",
                                        LKeys::CONTINUE, [panel, next = std::move(onContinue)] {
                                          panel->mContinueBtn->node()->setActive(false);
                                          if (next) next();
                                        });
  panel->mNewGameBtn->node()->setActive(false);
  panel->mContinueBtn->node()->setActive(false);
  return panel;
}

// The event is static and its handler holds this panel's pointer, so the subscription is tied to
// the time the panel is enabled and onDisable gives it up.
void UIGameOverPanel::onEnable() {
  countdown_ = PhotonManager::onPhotonNewGameEvent().subscribe([this](int s) { onPhotonNewGameEvent(s); });
}

void UIGameOverPanel::onDisable() { countdown_.reset(); }

// Call it each time the screen opens on a result. Hiding comes before fill because fill mostly
// turns parts on: a moon line or coin plate from the last result would otherwise stay. Whether the
// player won is read from the scene in fill.
void UIGameOverPanel::Init(bool, bool, int round) {
  // The rows of the last results stay as they were until the screen has gone; they start afresh
  // here, as the screen opens on new ones.
  resetResItems();
  mNewGameBtn->node()->setActive(false);
  mContinueBtn->node()->setActive(false);
  mCoinsWon->setActive(false);
  mMoonText->node()->setActive(false);
  mRoundText->setText(std::string("#").append(std::to_string(round)));
  mMatchPointsText->setText(std::string(" ").append(std::to_string(GameConsts::MATCH_POINT)));
  fill();
}

// Copies the scene's state into the card. With no scene or no players it returns early, leaving
// the card as Init cleared it.
void UIGameOverPanel::fill() {
  GameScene* g = mGameScene;
  if (!g || g->mPlayers.empty()) return;
  const match::Match& m = g->match();
  // The smaller count wins, so neither list is read past its end; with three players the fourth
  // column is hidden.
  int seats = std::min(static_cast<int>(g->mPlayers.size()), static_cast<int>(mResItems.size()));
  const Player* shooter = g->getShootTheMoonPlayer();
  for (int i = 0; i < static_cast<int>(mResItems.size()); ++i) {
    ResultItem* item = mResItems[i];
    if (i >= seats) {
      item->node()->setActive(false);
      continue;
    }
    const Player* p = g->mPlayers[i];
    const std::vector<int>& rounds = m.roundHistory(i);
    // A player with no finished round shows 0 for the round, since back() on an empty list is not
    // allowed.
    item->show(p->mName, p->mProfile, rounds.empty() ? 0 : rounds.back(), m.total(i));
    // With no shooter the pointer is null and matches no player, so no column is marked.
    if (p == shooter) item->shootTheMoon();
  }
  layOut(seats);
  if (shooter) showMoon(shooter->mName);
  // Between rounds the work ends here: winners, banner and coins belong to a finished game. New
  // Game stays hidden from Init.
  if (!g->isGameOver()) {
    // Offline nobody else waits on the countdown: the player may end it. Online it keeps every
    // table in step.
    const bool skippable = g->canSkipResultCountdown();
    mContinueBtn->node()->setActive(skippable);
    if (skippable)
      layOutBottomRow({{mContinueBtn->node(), kButton}, {mHomeBtn, kButton}});
    else
      layOutBottomRow({{mHomeBtn, kButton}});
    return;
  }
  mNewGameBtn->node()->setActive(true);
  layOutBottomRow({{mHomeBtn, kButton}, {mNewGameBtn->node(), kButton}});
  auto winners = g->getWinners();
  // There may be several winners on a tie, and each gets the mark. The range check keeps a seat id
  // without a column from indexing outside the items.
  for (const Player* w : winners)
    if (w->mSeatID >= 0 && w->mSeatID < seats) mResItems[w->mSeatID]->setAsWinner();
  // The banner speaks for the first player in the scene's list: won if that player is among the
  // winners, a shared win included.
  showBanner(std::find(winners.begin(), winners.end(), g->mPlayers[0]) != winners.end());
  // What the settlement paid, as it paid it: the screen does not work the share out again.
  const int won = g->coinsWon();
  mCoinsWon->setActive(true);
  // A gain carries a plus sign, as in +150; zero or less is shown as a plain 0.
  mCoinsWonText->setText(Game::GetLocTxt(LKeys::COINSWON) + figure(won > 0 ? "+" + std::to_string(won) : "0"));
  mNewGameButtonText->setText(
      Game::GetLocTxt(GameConsts::PLAY_MODE == PlayMode::PlayWithFriends ? LKeys::REMATCH : LKeys::NEWGAME));
}

// Packs the buttons against the right edge and gives the plates the rest. With two buttons of 210,
// the last is centred at 355 and the other at 133, which leaves right at 16; the plates then run
// from -460 to 16, centred at -222 and 476 wide.
void UIGameOverPanel::layOutBottomRow(std::initializer_list<std::pair<Node*, float>> buttons) {
  float right = kRowRight;
  // Walked from the back, so the last button in the list is the outermost and the row reads in
  // list order.
  for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
    auto [button, width] = *it;
    button->rect().anchoredPosition = {right - width / 2, kRowY};
    button->rect().sizeDelta = {width, 64};
    right -= width + kRowGap;
  }
  // Both plates get the same span, though one is for the countdown and the other for the game's
  // end, so whichever appears already fits.
  for (Node* plate : {mNewGameNotice, mCoinsWon}) {
    plate->rect().anchoredPosition = {(right - kRowRight) / 2, kRowY};
    plate->rect().sizeDelta = {right + kRowRight, kStatusHeight};
  }
}

void UIGameOverPanel::showMoon(const std::string& name) {
  // The name gives way, never the words after it.
  const std::string tail = kDash + Game::GetLocTxt(LKeys::SHOTTHEMOON);
  const engine::TextStyle style = mMoonText->textStyle();
  const float room = mMoonText->area().w - engine::Fonts::instance().measure(kMoonGlyph + tail, style).x;
  mMoonText->setText(kMoonGlyph + engine::ellipsize(name, style, room) + tail);
  mMoonText->node()->setActive(true);
}

// Centres the shown columns as a group. If a column were 200 wide, three would span 648 with their
// gaps and be centred at -224, 0 and 224.
void UIGameOverPanel::layOut(int shown) {
  float width = shown * ResultItem::kSize.x + (shown - 1) * kItemGap;
  for (int i = 0; i < shown; ++i)
    mResItems[i]->node()->rect().anchoredPosition = {
        -width / 2 + ResultItem::kSize.x / 2 + i * (ResultItem::kSize.x + kItemGap), 0};
}

void UIGameOverPanel::showBanner(bool won) {
  Node* b = won ? winAnimationScreen : looseAnimationScreen;
  b->setActive(true);
  // Starting small makes the banner pop in each time, growing a little past full size before it
  // settles.
  b->setLocalScale(0.3f);
  engine::Tweens::instance().scaleTo(b, {1, 1}, 0.45).setEase(engine::Ease::OutBack);
}

// Clears the columns, the countdown and both banners; the coins, the moon line and the buttons are
// hidden by Init itself.
void UIGameOverPanel::resetResItems() {
  for (ResultItem* item : mResItems) item->reset();
  mNewGameNotice->setActive(false);
  winAnimationScreen->setActive(false);
  looseAnimationScreen->setActive(false);
}

// Each event replaces the number, and the first also brings up the plate, which stays until the
// next resetResItems. Its width was set earlier by layOutBottomRow.
void UIGameOverPanel::onPhotonNewGameEvent(int seconds) {
  mNewGameNotice->setActive(true);
  // The countdown runs between the rounds of one game: it announces the next round.
  mNewGameNoticeText->setText(Game::GetLocTxt(LKeys::NEXTROUNDIN) + " <size=35><#FFFF00>" + std::to_string(seconds));
}

}  // namespace hearts
