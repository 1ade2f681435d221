#include "shell/IntroScene.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "promo/AdsManager.h"
#include "shell/IntroScreenUIController.h"
#include "support/SoundManager.h"
#include "ui/SceneCanvas.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UILayoutGroup.h"
#include "ui/UIPalette.h"
#include "ui/UIScreen.h"
#include "ui/UIGraphic.h"
#include "ui/UIText.h"
#include "ui/UIToggle.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

const char* kLanguageNames[kLanguageCount] = {"English", "Français", "Deutsch", "Español", "Italiano", "Português"};

RectTransform at(Vec2 anchor, Vec2 pos, Vec2 size) { return RectTransform::fixed(anchor, pos, size); }
RectTransform centre(Vec2 pos, Vec2 size) { return RectTransform::fixed({0.5f, 0.5f}, pos, size); }

void suitRow(Node* parent, Vec2 pos, int size) {
  Node* row = UIBuild::node(parent, "Suits", centre(pos, {360, static_cast<float>(size) + 16}));
  const char* suits[] = {"♠", "♥", "♦", "♣"};
  for (int i = 0; i < 4; ++i) {
    auto* l = UIBuild::text(row, "Suit", centre({(static_cast<float>(i) - 1.5f) * (static_cast<float>(size) + 22), 0},
                                              {static_cast<float>(size) + 16, static_cast<float>(size) + 16}),
                            suits[i], "text.logo");
    l->node()->getComponent<UIText>()->style = nullptr;  // drawn in the suits' own colours
    l->setSize(size);
    l->setColor(i == 1 || i == 2 ? UIPalette::red : UIPalette::cream);
    l->setShadow(UIPalette::shadow, {0, 3});
  }
}

// Six language buttons in two rows of three.
void languageGrid(Node* parent, Vec2 pos, std::array<UIButton*, kLanguageCount>* out, std::function<void(GD_LangCode)> pick) {
  Node* grid = UIBuild::node(parent, "Languages", centre(pos, {660, 140}));
  for (int i = 0; i < kLanguageCount; ++i) {
    float x = static_cast<float>(i % 3 - 1) * 220.f, y = i < 3 ? -36.f : 36.f;
    auto code = static_cast<GD_LangCode>(i);
    std::function<void()> onClick;
    if (pick) onClick = [pick, code] { pick(code); };
    UIButton* b = UIBuild::plainButton(grid, kLanguageNames[i], centre({x, y}, {204, 56}), "button.chip", kLanguageNames[i],
                                       onClick, "text.labelLight");
    // Coloured by the controller to mark the current language, not by the text style.
    UIGraphic::firstLabel(b->node())->node()->getComponent<UIText>()->style = nullptr;
    if (out) (*out)[static_cast<size_t>(i)] = b;
  }
}

void buildSplash(IntroScreenUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::SplashScreen);
  s->hasEntryAnimation = false;
  s->showBannerAd = false;
  Node* n = s->node();
  suitRow(n, {0, -120}, 64);
  auto* logo = UIBuild::keyText(n, "Logo", centre({0, 0}, {900, 110}), LKeys::TITLE, "text.logo");
  logo->setShadow(UIPalette::shadow, {0, 4});
  UIBuild::panel(n, "Rule", centre({0, 70}, {260, 4}), UIPalette::gold, 2);
  c.splashScreenStatusLabel = UIBuild::text(n, "Status", at({0.5f, 1}, {0, -70}, {900, 40}), "", "text.small");
}

void buildLogin(IntroScreenUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::LoginScreen);
  Node* n = s->node();
  suitRow(n, {0, -230}, 40);
  Node* card = UIBuild::card(n, "Card", centre({0, 30}, {760, 400}), UIPalette::felt.withAlpha(0.92f), 30);
  Node* logins = UIBuild::node(card, "LoginButtons", RectTransform::stretch());
  UIBuild::keyText(logins, "Heading", at({0.5f, 0}, {0, 60}, {700, 60}), LKeys::SELECTLOGINTYPE, "text.heading");
  UIBuild::button(logins, "Facebook", centre({0, -10}, {420, 64}), "button.primary", LKeys::LOGINWITHFACEBOOK, nullptr);
  IntroScreenUIController* ctl = &c;
  UIBuild::button(logins, "Guest", centre({0, 80}, {420, 64}), "button.secondary", LKeys::LOGINASGUEST,
                  [ctl] { ctl->ShowWindow(UIWindows::GuestLoginWindow); });
  Node* langs = UIBuild::node(card, "SelectLanguage", RectTransform::stretch());
  UIBuild::keyText(langs, "Heading", at({0.5f, 0}, {0, 60}, {700, 60}), LKeys::SELECTLANGUAGE, "text.heading");
  languageGrid(langs, {0, 40}, nullptr, [ctl](GD_LangCode code) {
    ctl->ChangeLanguage(code);
    ctl->ShowLoginScreenButtons();
  });
  c.loginButtons = logins;
  c.selectLangButtons = langs;
}

void buildMainMenu(IntroScreenUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::MainMenuScreen);
  Node* n = s->node();
  IntroScreenUIController* ctl = &c;

  // Profile chip and coins at the top left, settings at the top right.
  Node* chip = UIBuild::card(n, "Profile", at({0, 0}, {190, 56}, {340, 76}), UIPalette::feltDeep.withAlpha(0.85f), 38);
  Node* avatar = UIBuild::panel(chip, "Avatar", at({0, 0.5f}, {38, 0}, {60, 60}), UIPalette::gold, 30);
  engine::Label* pip = UIBuild::text(avatar, "Initial", RectTransform::stretch(), "♥", "text.heading");
  pip->node()->getComponent<UIText>()->style = nullptr;
  pip->setColor(UIPalette::red);
  c.mainMenuProfileNameLabel = UIBuild::text(chip, "Name", at({0, 0.5f}, {190, -12}, {230, 32}), "", "text.labelLight", HAlign::Left);
  Node* coins = UIBuild::node(chip, "Coins", at({0, 0.5f}, {190, 16}, {230, 28}));
  UIBuild::panel(coins, "Coin", at({0, 0.5f}, {10, 0}, {20, 20}), UIPalette::gold, 10);
  c.mainMenuCoinsLabel = UIBuild::text(coins, "Amount", at({0, 0.5f}, {130, 0}, {200, 28}), "", "text.small", HAlign::Left);
  UIBuild::plainButton(n, "Settings", at({1, 0}, {-60, 56}, {64, 64}), "button.chip", "⚙", [ctl] { ctl->ShowSettingsScreen(); },
                       "text.round");

  suitRow(n, {0, -222}, 52);
  UIBuild::keyText(n, "Logo", centre({0, -150}, {900, 80}), LKeys::TITLE, "text.title")->setShadow(UIPalette::shadow, {0, 3});

  // The way to a table: one big button, the offline game against the computer.
  UIButton* play = UIBuild::button(n, "PlayOffline", centre({0, -10}, {440, 96}), "button.menu", LKeys::PLAY,
                                   [ctl] { ctl->PlayOffline(); }, "text.menuButton");
  play->SCALETO = {0.94f, 0.94f};
  UIBuild::keyText(n, "OfflineCaption", centre({0, 58}, {440, 32}), LKeys::OFFLINE, "text.tagline");

  Node* row = UIBuild::node(n, "MoreButtons", centre({0, 160}, {1140, 70}));
  row->addComponent<UILayoutGroup>(UILayoutGroup::Axis::Horizontal, 16.f);
  struct Item {
    LKeys key;
    UIWindows window;
  };
  const Item items[] = {{LKeys::PLAYWITHFRNDS, UIWindows::PlayWithFrndsWindow},
                        {LKeys::HOWTOPLAY, UIWindows::HowToPlayWindow},
                        {LKeys::GAMERULES, UIWindows::GameRulesWindow},
                        {LKeys::LEADERBOARD, UIWindows::LeaderboardWindow}};
  for (const Item& it : items) {
    UIWindows w = it.window;
    UIBuild::button(row, toString(w), centre({0, 0}, {260, 56}), "button.chip", it.key, [ctl, w] { ctl->ShowWindow(w); },
                    "text.labelLight");
  }
  c.versionLabel = UIBuild::text(n, "Version", at({1, 1}, {-100, -28}, {160, 28}), "", "text.small", HAlign::Right);
}

void buildSettings(IntroScreenUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::SettingsScreen);
  Node* n = s->node();
  IntroScreenUIController* ctl = &c;
  Node* card = UIBuild::card(n, "Card", centre({0, 10}, {780, 520}), UIPalette::cream, 30);
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 48}, {756, 76}), UIPalette::felt, 24);
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::SETTINGS, "text.windowTitle");
  UIBuild::plainButton(card, "Back", at({1, 0}, {-34, 34}, {52, 52}), "button.round", "×", [ctl] { ctl->CloseSettingsScreen(); },
                       "text.round");

  auto row = [&](float y, LKeys key, UIToggle** out, std::function<void()> flip) {
    Node* r = UIBuild::panel(card, toString(key), at({0.5f, 0}, {0, y}, {640, 64}), UIPalette::creamDim, 18);
    UIBuild::keyText(r, "Label", at({0, 0.5f}, {190, 0}, {340, 40}), key, "text.label", HAlign::Left);
    UIToggle* t = UIBuild::toggle(r, "Switch", at({1, 0.5f}, {-70, 0}, {92, 44}));
    t->onValueChanged.add([flip](bool) { flip(); });
    *out = t;
  };
  row(140, LKeys::MUSIC, &c.musicToggle, [ctl] { ctl->ToggleMusic(); });
  row(216, LKeys::SFX, &c.sfxToggle, [ctl] { ctl->ToggleSFX(); });
  UIBuild::keyText(card, "LanguageHeading", at({0.5f, 0}, {0, 292}, {640, 40}), LKeys::SELECTLANGUAGE, "text.label");
  languageGrid(card, {0, 134}, &c.settingsLanguageButtons, nullptr);
}

void buildWindows(IntroScreenUIController& c, Node* canvas) {
  struct Shell {
    UIWindows window;
    LKeys title;
  };
  const Shell shells[] = {
      {UIWindows::StoreWindow, LKeys::STORE},           {UIWindows::ProfileWindow, LKeys::PLAYERSTATS},
      {UIWindows::AchievementsWindow, LKeys::ACHIEVEMENTS}, {UIWindows::LeaderboardWindow, LKeys::LEADERBOARD},
      {UIWindows::UpdateProfileWindow, LKeys::UPDATEPROFILE}, {UIWindows::InviteFacebookFriendsWindow, LKeys::INVITEFRIENDS},
      {UIWindows::FriendsWindow, LKeys::FRIENDS},       {UIWindows::HowToPlayWindow, LKeys::HOWTOPLAY},
      {UIWindows::DailyRewardWindow, LKeys::FREECOINS}, {UIWindows::GameRulesWindow, LKeys::GAMERULES},
      {UIWindows::MoreGamesWindow, LKeys::MOREGAMES},   {UIWindows::TitleNewsWindow, LKeys::NEWS},
      {UIWindows::VarnoAdsWindow, LKeys::CHECKOUTNEWGAME}, {UIWindows::BetSelectionWindow, LKeys::CHOOSEBET},
  };
  for (const Shell& s : shells) UIBuild::window(c, canvas, s.window, s.title, {820, 520});

  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::GuestLoginWindow, LKeys::LOGINASGUEST, {760, 420}, &body);
  UIBuild::keyText(body, "Prompt", at({0.5f, 0}, {0, 130}, {640, 40}), LKeys::ENTERTHEGUESTNAME, "text.label");
  UIInputField* name = UIBuild::inputField(body, "NameField", at({0.5f, 0}, {0, 200}, {520, 64}), LKeys::ENTERTHEGUESTNAME);
  name->characterLimit = 16;
  name->contentType = UIInputField::ContentType::Alphanumeric;
  UIBuild::button(body, "Submit", at({0.5f, 1}, {0, -60}, {260, 64}), "button.primary", LKeys::SUBMIT, nullptr);

  UIBuild::window(c, canvas, UIWindows::PlayWithFrndsWindow, LKeys::PLAYWITHFRNDS, {820, 460}, &body);
  UIBuild::keyText(body, "Message", at({0.5f, 0}, {0, 190}, {700, 150}), LKeys::PVTROOMMSG, "text.dialogBody", HAlign::Center, true);
  IntroScreenUIController* ctl = &c;
  UIBuild::button(body, "Create", at({0.5f, 1}, {-150, -64}, {270, 64}), "button.primary", LKeys::CREATEROOM, nullptr);
  UIBuild::button(body, "Join", at({0.5f, 1}, {150, -64}, {270, 64}), "button.secondary", LKeys::JOINROOM,
                  [ctl] { ctl->ShowWindow(UIWindows::GameModeSelWindow); });

  UIBuild::window(c, canvas, UIWindows::GameModeSelWindow, LKeys::JOINROOM, {760, 420}, &body);
  UIBuild::keyText(body, "Prompt", at({0.5f, 0}, {0, 130}, {640, 40}), LKeys::ENTERCODEMSG, "text.label");
  UIInputField* code = UIBuild::inputField(body, "RoomCode", at({0.5f, 0}, {0, 200}, {320, 64}), LKeys::ENTERCODEHINT);
  code->characterLimit = 8;
  code->contentType = UIInputField::ContentType::IntegerNumber;
  UIBuild::button(body, "JoinRoom", at({0.5f, 1}, {0, -60}, {260, 64}), "button.primary", LKeys::JOIN, nullptr);
}

}  // namespace

void buildIntroScene(Node& root) {
  SoundManager::ensure();
  AdsManager::Install();
  Node* canvas = SceneCanvas::create(root);
  Node* felt = UIBuild::node(canvas, "Felt", RectTransform::stretch());
  felt->addComponent<engine::Sprite>("table/felt.png");
  auto* c = canvas->addComponent<IntroScreenUIController>();
  buildSplash(*c, canvas);
  buildLogin(*c, canvas);
  buildMainMenu(*c, canvas);
  buildSettings(*c, canvas);
  buildWindows(*c, canvas);
  SceneCanvas::addMessageLayer(*canvas);
}

void registerIntroScene() { engine::Scenes::registerScene("IntroScene", [](Node& root) { buildIntroScene(root); }); }

}  // namespace hearts
