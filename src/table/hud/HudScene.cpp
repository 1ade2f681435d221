#include "table/hud/HudScene.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "support/SoundManager.h"
#include "table/hud/GameSceneUIController.h"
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

RectTransform at(Vec2 anchor, Vec2 pos, Vec2 size) { return RectTransform::fixed(anchor, pos, size); }
RectTransform centre(Vec2 pos, Vec2 size) { return RectTransform::fixed({0.5f, 0.5f}, pos, size); }

// A small dark plate with a caption over a value, for the gameplay bar.
engine::Label* stat(Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, LKeys caption) {
  Node* plate = UIBuild::panel(parent, name, at(anchor, pos, {170, 64}), UIPalette::feltDeep.withAlpha(0.8f), 18);
  plate->getComponent<engine::Panel>()->raycastTarget = false;
  UIBuild::keyText(plate, "Caption", at({0.5f, 0}, {0, 18}, {160, 24}), caption, "text.small");
  return UIBuild::text(plate, "Value", at({0.5f, 1}, {0, -20}, {160, 32}), "0", "text.labelLight");
}

void buildGameplay(GameSceneUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::GameplayScreen);
  s->panelEntryPos = {0, -80};
  s->panelExitPos = {0, -80};
  Node* n = s->node();
  GameSceneUIController* ctl = &c;
  c.mRound = stat(n, "Round", {0, 0}, {110, 46}, LKeys::ROUND);
  c.mBetAmount = stat(n, "Pot", {0, 0}, {292, 46}, LKeys::BET);
  c.mPointsYOU = stat(n, "Points", {1, 0}, {-292, 46}, LKeys::TOTALSCORE);
  c.gamePlayScreenCoinsLabel = stat(n, "Coins", {1, 0}, {-474, 46}, LKeys::COINS);
  c.pingLabel = UIBuild::text(n, "Ping", at({1, 1}, {-90, -20}, {160, 24}), "", "text.small", HAlign::Right);
  UIBuild::plainButton(n, "Pause", at({1, 0}, {-56, 46}, {64, 64}), "button.chip", "❚❚", [ctl] { ctl->TogglePauseScreen(); },
                       "text.labelLight");
}

void buildPause(GameSceneUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::PauseScreen);
  Node* n = s->node();
  n->addComponent<engine::Panel>(UIPalette::dim, 0)->raycastTarget = true;
  GameSceneUIController* ctl = &c;
  Node* card = UIBuild::card(n, "Card", centre({0, 0}, {620, 480}), UIPalette::cream, 30);
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 48}, {596, 76}), UIPalette::felt, 24);
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::GAMEPAUSED, "text.windowTitle");
  auto row = [&](float y, LKeys key, UIToggle** out, std::function<void()> flip) {
    Node* r = UIBuild::panel(card, toString(key), at({0.5f, 0}, {0, y}, {520, 64}), UIPalette::creamDim, 18);
    UIBuild::keyText(r, "Label", at({0, 0.5f}, {170, 0}, {300, 40}), key, "text.label", HAlign::Left);
    UIToggle* t = UIBuild::toggle(r, "Switch", at({1, 0.5f}, {-66, 0}, {92, 44}));
    t->onValueChanged.add([flip](bool) { flip(); });
    *out = t;
  };
  row(146, LKeys::MUSIC, &c.toggleMusicTickMark, [ctl] { ctl->ToggleMusic(); });
  row(222, LKeys::SFX, &c.toggleSFXTickMark, [ctl] { ctl->ToggleSFX(); });
  UIBuild::button(card, "Resume", at({0.5f, 1}, {-140, -60}, {250, 64}), "button.primary", LKeys::RESUME,
                  [ctl] { ctl->TogglePauseScreen(); });
  UIBuild::button(card, "Home", at({0.5f, 1}, {140, -60}, {250, 64}), "button.danger", LKeys::HOME,
                  [ctl] { ctl->QuitGame(false); });
  UIBuild::button(card, "Rules", at({0.5f, 1}, {0, -140}, {250, 56}), "button.chip", LKeys::GAMERULES,
                  [ctl] { ctl->ShowWindow(UIWindows::GameRulesWindow); }, "text.labelLight");
}

void buildGameOver(GameSceneUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::GameOverScreen);
  Node* n = s->node();
  n->addComponent<engine::Panel>(UIPalette::dim, 0)->raycastTarget = true;
  GameSceneUIController* ctl = &c;
  Node* card = UIBuild::card(n, "Card", centre({0, 0}, {820, 560}), UIPalette::cream, 30);
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 48}, {796, 76}), UIPalette::felt, 24);
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::SCORECARD, "text.windowTitle");
  UIBuild::button(card, "Home", at({0.5f, 1}, {0, -60}, {260, 64}), "button.secondary", LKeys::HOME,
                  [ctl] { ctl->QuitGame(true); });
}

}  // namespace

void buildHudScene(Node& root) {
  SoundManager::ensure();
  Node* canvas = SceneCanvas::create(root);
  auto* c = canvas->addComponent<GameSceneUIController>();
  buildGameplay(*c, canvas);
  buildPause(*c, canvas);
  buildGameOver(*c, canvas);
  UIBuild::window(*c, canvas, UIWindows::GameRulesWindow, LKeys::GAMERULES, {820, 520});
  UIBuild::window(*c, canvas, UIWindows::HowToPlayWindow, LKeys::HOWTOPLAY, {820, 520});
  UIBuild::window(*c, canvas, UIWindows::ChatWindow, LKeys::ENTERCHATTEXT, {720, 480});
  SceneCanvas::addMessageLayer(*canvas);
}

void registerHudScene() { engine::Scenes::registerScene("GameSceneHUD", [](Node& root) { buildHudScene(root); }); }

}  // namespace hearts
