/*
 * Builds the node tree of the table's HUD and hangs its behaviour on one GameSceneUIController.
 * The builders put the labels, switches and nodes the controller works on into its public fields,
 * and the buttons capture a bare pointer to it, so it must outlive them; it sits on the canvas
 * that holds them. Order matters in buildHudScene: the screens come first because the chat popup
 * and the score sheet attach to what those builders made.
 */
#include "table/hud/HudScene.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "support/SoundManager.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HowToPlayWindow.h"
#include "table/hud/HudStyle.h"
#include "table/hud/ScoreSheet.h"
#include "table/hud/UIChatPopup.h"
#include "table/hud/UIGameOverPanel.h"
#include "ui/SceneCanvas.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"
#include "ui/UIScreen.h"
#include "ui/UIToggle.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

using place::at;
using place::centre;

// The bar stays inside the top 90 pixels, which the table leaves free for it.
constexpr float kBarY = 45;
// At a centre of 45 a plate reaches from y = 12 to 78, inside the 90 pixels of the bar.
constexpr Vec2 kPlate{168, 66};

// A small dark plate with a caption over a value, for the gameplay bar.
engine::Label* stat(Node* parent, const std::string& name, Vec2 anchor, float x, LKeys caption, const char* icon) {
  Node* plate = UIBuild::panel(parent, name, at(anchor, {x, kBarY}, kPlate), UIPalette::feltDeep.withAlpha(0.85f), 18);
  plate->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::keyText(plate, "Caption", at({0.5f, 0}, {0, 16}, {160, 22}), caption, "text.small"), 16,
           UIPalette::creamDim);
  // Only the value label is returned, since the caption follows its key and the icon stays as
  // built; the caller keeps the label to rewrite the number.
  engine::Label* value = ownStyle(
      UIBuild::text(plate, "Value", at({0.5f, 1}, {10, -21}, {130, 32}), "0", "text.labelLight"), 24, UIPalette::cream);
  engine::Label* glyph = ownStyle(
      UIBuild::text(plate, "Icon", at({0, 1}, {22, -21}, {28, 30}), icon, "text.labelLight"), 20, UIPalette::gold);
  glyph->setWrap(false);
  return value;
}

void buildGameplay(GameSceneUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::GameplayScreen);
  // Eighty pixels up is enough to take the plates, whose lower edge is at 78, past the top of the
  // screen.
  s->panelEntryPos = {0, -80};
  s->panelExitPos = {0, -80};
  s->showBannerAd = false;
  Node* n = s->node();
  GameSceneUIController* ctl = &c;
  c.mRound = stat(n, "Round", {0, 0}, 98, LKeys::ROUND, "#");
  c.mRound->setText("#1");
  // It shows every seat's stake together: the pot, not the player's bet.
  c.mBetAmount = stat(n, "Pot", {0, 0}, 278, LKeys::POT, "\xE2\x97\x8F");
  // The right-hand plates are placed from the right edge: Points ends at -290 + 84 = -206 and
  // Pause starts at -91, and the score sheet's button goes into that gap at -148.
  c.gamePlayScreenCoinsLabel = stat(n, "Coins", {1, 0}, -470, LKeys::COINS, "\xE2\x97\x8F");
  c.mPointsYOU = stat(n, "Points", {1, 0}, -290, LKeys::TOTALSCORE, "\xE2\x99\xA5");
  c.pingLabel = UIBuild::text(n, "Ping", at({1, 1}, {-90, -20}, {160, 24}), "", "text.small", HAlign::Right);
  UIBuild::plainButton(
      n, "Pause", at({1, 0}, {-58, kBarY}, {66, 66}), "button.chip", "\xE2\x9D\x9A\xE2\x9D\x9A",
      [ctl] { ctl->TogglePauseScreen(); }, "text.labelLight");
  c.mChatButton = UIBuild::plainButton(
                      n, "Chat", at({1, 0}, {-58, 128}, {66, 66}), "button.chip", "\xE2\x9C\x89",
                      [ctl] { ctl->ShowChatWindow(); }, "text.labelLight")
                      ->node();
  // Coins that fly into the pot plate when the stakes go in.
  Node* chips = UIBuild::node(n, "Chips", at({0, 0}, {278, kBarY}, {0, 0}));
  // The chips are children of a node without size at the centre of the pot plate, so local zero is
  // the pot. They stay hidden until an animation wakes them.
  for (int i = 0; i < 6; ++i) {
    Node* chip = UIBuild::panel(chips, "Chip" + std::to_string(i), centre({0, 0}, {26, 26}), UIPalette::gold, 13);
    chip->getComponent<engine::Panel>()->raycastTarget = false;
    Node* rim = UIBuild::panel(chip, "Rim", centre({0, 0}, {16, 16}), UIPalette::goldDeep, 8);
    rim->getComponent<engine::Panel>()->raycastTarget = false;
    chip->setActive(false);
  }
  c.chipsAnimation = chips;
}

void buildPause(GameSceneUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::PauseScreen);
  Node* n = s->node();
  n->addComponent<engine::Panel>(UIPalette::dim, 0)->raycastTarget = true;
  GameSceneUIController* ctl = &c;
  Node* card = UIBuild::card(n, "Card", centre({0, 0}, {620, 600}), UIPalette::cream, 30);
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 48}, {596, 76}), UIPalette::felt, 24);
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::GAMEPAUSED, "text.windowTitle");
  auto row = [&](float y, LKeys key, const char* icon, UIToggle** out, std::function<void()> flip) {
    Node* r = UIBuild::panel(card, toString(key), at({0.5f, 0}, {0, y}, {520, 66}), UIPalette::creamDim, 18);
    ownStyle(UIBuild::text(r, "Icon", at({0, 0.5f}, {40, 0}, {40, 40}), icon, "text.label"), 26, UIPalette::felt);
    UIBuild::keyText(r, "Label", at({0, 0.5f}, {220, 0}, {300, 40}), key, "text.label", HAlign::Left);
    UIToggle* t = UIBuild::toggle(r, "Switch", at({1, 0.5f}, {-66, 0}, {92, 44}));
    // The switch's new value is ignored: the controller's toggle method does the flipping. `flip`
    // is copied into the handler because the parameter is gone once row returns.
    t->onValueChanged.add([flip](bool) { flip(); });
    *out = t;
  };
  row(148, LKeys::MUSIC, "\xE2\x99\xAB", &c.toggleMusicTickMark, [ctl] { ctl->ToggleMusic(); });
  row(226, LKeys::SFX, "\xE2\x99\xAA", &c.toggleSFXTickMark, [ctl] { ctl->ToggleSFX(); });
  UIBuild::button(
      card, "Rules", at({0.5f, 0}, {-132, 310}, {250, 56}), "button.chip", LKeys::GAMERULES,
      [ctl] { ctl->ShowGameRulesWindow(); }, "text.labelLight");
  UIBuild::button(
      card, "HowToPlay", at({0.5f, 0}, {132, 310}, {250, 56}), "button.chip", LKeys::HOWTOPLAY,
      [ctl] { ctl->ShowHowToPlayWindow(); }, "text.labelLight");
  // Rules sit at 310 and Share at 454; the row between, at 382, is left for the score sheet's
  // button, which ScoreSheet::build adds by finding this card under the name Card.
  UIBuild::button(
      card, "Share", at({0.5f, 0}, {0, 454}, {514, 56}), "button.chip", LKeys::SHARE, [ctl] { ctl->ShareGame(); },
      "text.labelLight");
  UIBuild::button(card, "Resume", at({0.5f, 1}, {-132, -62}, {250, 64}), "button.primary", LKeys::RESUME,
                  [ctl] { ctl->TogglePauseScreen(); });
  UIBuild::button(card, "Quit", at({0.5f, 1}, {132, -62}, {250, 64}), "button.danger", LKeys::QUIT,
                  [ctl] { ctl->QuitGame(false); });
}

void buildGameOver(GameSceneUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::GameOverScreen);
  Node* n = s->node();
  n->addComponent<engine::Panel>(UIPalette::dim, 0)->raycastTarget = true;
  GameSceneUIController* hud = &c;
  c.mGameOverPanel = UIGameOverPanel::build(
      n, [hud] { hud->RetryGame(); }, [hud] { hud->onHomeBtnTap(); }, [hud] { hud->ContinueToNextRound(); });
}

}  // namespace

void buildHudScene(Node& root) {
  SoundManager::ensure();
  Node* canvas = SceneCanvas::create(root);
  auto* c = canvas->addComponent<GameSceneUIController>();
  // The screens must be built before the calls below: buildGameplay sets mChatButton, which the
  // chat popup receives, and ScoreSheet::build looks for the gameplay and pause screens and leaves
  // its button out where one is not there.
  buildGameplay(*c, canvas);
  buildPause(*c, canvas);
  buildGameOver(*c, canvas);
  c->rulesText = UIBuild::pageWindow(*c, canvas, UIWindows::GameRulesWindow, LKeys::GAMERULES, LKeys::RULESTEXT);
  c->howToPlayText = HowToPlayWindow::build(*c, canvas);
  c->mChatPopup = UIChatPopup::build(*c, canvas, c->mChatButton);
  ScoreSheet::build(*c, canvas);
  SceneCanvas::addMessageLayer(*canvas);
}

void registerHudScene() {
  // Only the builder is registered here; no node exists until it is called with a root.
  engine::Scenes::registerScene("GameSceneHUD", [](Node& root) { buildHudScene(root); });
}

}  // namespace hearts
