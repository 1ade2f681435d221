/*
 * Builds the whole menu scene in code, as one tree of nodes under a single canvas. Each builder
 * below creates one screen or a few related windows through UIBuild and stores pointers to the
 * parts that change later in IntroScreenUIController, IntroSceneEx or FortuneWheelManager. Control
 * comes back the other way: button, toggle and field callbacks hold pointers to those components
 * and call their methods. The components must therefore exist before the builders run, which is
 * the order buildIntroScene keeps.
 */
#include "shell/IntroScene.h"

#include "backend/FacebookManager.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "match/Stakes.h"
#include "promo/AdsManager.h"
#include "promo/PromoWindows.h"
#include "shell/AchievementsWindow.h"
#include "shell/FortuneWheelManager.h"
#include "shell/IntroSceneEx.h"
#include "shell/IntroScreenUIController.h"
#include "shell/LanguageFollower.h"
#include "shell/LevelBar.h"
#include "shell/LocalNotificationHandler.h"
#include "shell/PeopleWindows.h"
#include "shell/VersionGate.h"
#include "ui/GameSkinData.h"
#include "ui/UIScrollView.h"
#include "support/SoundManager.h"
#include "ui/SceneCanvas.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIButtonRowFit.h"
#include "ui/UILayoutGroup.h"
#include "ui/UIPalette.h"
#include "ui/UIScreen.h"
#include "ui/UIGraphic.h"
#include "ui/UIText.h"
#include "ui/UIToggle.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::Color;
using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

// A picture from the web is square: the colour around its gold ring covers its corners and the
// ring is drawn again over its edge, so that it sits round like the guest avatars' own art.
void roundOff(Node* ring, Color around) {
  // Call this after the picture has been added to the ring: later children are drawn over earlier
  // ones, so the mask covers the picture and the rim covers the edge of the mask. The colour
  // passed in has to match what lies behind the ring, or the masked corners show.
  const Vec2 size = ring->rect().sizeDelta;
  UIBuild::node(ring, "Round", place::centre({0, 0}, size))
      ->addComponent<engine::Sprite>("social/picture_mask.png")
      ->color = around;
  UIBuild::node(ring, "Rim", place::centre({0, 0}, size))
      ->addComponent<engine::Sprite>("social/picture_ring.png")
      ->color = UIPalette::gold;
}

// In the order of GD_LangCode; each language is named in its own words.
constexpr LKeys kLanguageNames[kLanguageCount] = {LKeys::LANGENGLISH, LKeys::LANGFRENCH,  LKeys::LANGGERMAN,
                                                  LKeys::LANGSPANISH, LKeys::LANGITALIAN, LKeys::LANGPORTUGUESE};

using place::at;
using place::centre;

// Draws the four suits in a row centred on pos. The factor i - 1.5 spreads them evenly about the
// middle: at size 64 the step is 86, which puts them at -129, -43, 43 and 129. With its box of 80
// the row is then 338 wide and still inside the 360 of its node.
void suitRow(Node* parent, Vec2 pos, int size) {
  Node* row = UIBuild::node(parent, "Suits", centre(pos, {360, static_cast<float>(size) + 16}));
  const char* suits[] = {"♠", "♥", "♦", "♣"};
  for (int i = 0; i < 4; ++i) {
    auto* l = UIBuild::text(row, "Suit",
                            centre({(static_cast<float>(i) - 1.5f) * (static_cast<float>(size) + 22), 0},
                                   {static_cast<float>(size) + 16, static_cast<float>(size) + 16}),
                            suits[i], "text.logo");
    l->node()->getComponent<UIText>()->style = nullptr;  // drawn in the suits' own colours
    l->setSize(size);
    // Indices 1 and 2 are the heart and the diamond; this test depends on the order of the suits
    // array.
    l->setColor(i == 1 || i == 2 ? UIPalette::red : UIPalette::cream);
    l->setShadow(UIPalette::shadow, {0, 3});
  }
}

// Six language buttons in two rows of three.
void languageGrid(Node* parent, Vec2 pos, std::array<UIButton*, kLanguageCount>* out,
                  std::function<void(GD_LangCode)> pick) {
  Node* grid = UIBuild::node(parent, "Languages", centre(pos, {660, 140}));
  for (int i = 0; i < kLanguageCount; ++i) {
    // The column is i % 3 - 1, so -1, 0 or 1, and the first three buttons form the upper row.
    // Index 4 gives x = 0 and y = 36, the middle of the lower row. Buttons 204 wide on a step of
    // 220 leave gaps of 16.
    float x = static_cast<float>(i % 3 - 1) * 220.f, y = i < 3 ? -36.f : 36.f;
    // The index serves as language code, as place in kLanguageNames and as place in the out array,
    // so the three have to keep the same order.
    auto code = static_cast<GD_LangCode>(i);
    std::function<void()> onClick;
    // Without a pick function the button gets an empty action. Both callers here pass nullptr and
    // take the buttons back through out, where the controller can reach them.
    if (pick) onClick = [pick, code] { pick(code); };
    UIButton* b = UIBuild::button(grid, toString(code), centre({x, y}, {204, 56}), "button.chip", kLanguageNames[i],
                                  onClick, "text.labelLight");
    // Coloured by the controller to mark the current language, not by the text style.
    UIGraphic::firstLabel(b->node())->node()->getComponent<UIText>()->style = nullptr;
    if (out) (*out)[static_cast<size_t>(i)] = b;
  }
}

// A coin at the left of a button whose label is an amount, the amount moved over to make room.
void coinLabel(UIButton* b, float size) {
  // For size 30 the coin's centre is at 14 + 15 = 29, so it covers 14 to 44, and the label begins
  // at 16 + 30 = 46, just clear of it. The label's right inset stays at 12 whatever the size of
  // the coin.
  UIBuild::coin(b->node(), "Coin", at({0, 0.5f}, {14 + size / 2, 0}, {size, size}));
  if (engine::Label* l = UIGraphic::firstLabel(b->node())) l->node()->rect().setOffsets({16 + size, 4}, {-12, -4});
}

// The status line is the one part of the splash that the controller gets a pointer to; it hangs
// from the bottom edge, while the suits, title and rule are placed from the centre.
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
  // The login buttons and the language choice are two nodes that both fill this card. They lie on
  // top of each other, so the controller, which receives both pointers below, has to show one at a
  // time.
  Node* logins = UIBuild::node(card, "LoginButtons", RectTransform::stretch());
  UIBuild::keyText(logins, "Heading", at({0.5f, 0}, {0, 60}, {700, 60}), LKeys::SELECTLOGINTYPE, "text.heading");
  // The callbacks copy this pointer and may run at any time while the buttons exist. The
  // controller is a component of the canvas the buttons hang under, and it has to live as long as
  // they do.
  IntroScreenUIController* ctl = &c;
  UIButton* fb = UIBuild::button(logins, "Facebook", centre({0, -10}, {420, 64}), "button.primary",
                                 LKeys::LOGINWITHFACEBOOK, [ctl] { ctl->LoginToFacebook(); });
  // The offline build has only the guest way in.
  fb->node()->setActive(GameSkinData::currentGameData().gameMode == GameMode::Online);
  UIBuild::button(logins, "Guest", centre({0, 80}, {420, 64}), "button.secondary", LKeys::LOGINASGUEST,
                  [ctl] { ctl->ShowGuestLoginWindow(); });
  Node* langs = UIBuild::node(card, "SelectLanguage", RectTransform::stretch());
  UIBuild::keyText(langs, "Heading", at({0.5f, 0}, {0, 60}, {700, 60}), LKeys::SELECTLANGUAGE, "text.heading");
  // No pick function is passed; the buttons go into loginLanguageButtons instead.
  languageGrid(langs, {0, 40}, &c.loginLanguageButtons, nullptr);
  c.loginButtons = logins;
  c.selectLangButtons = langs;
}

// A horizontal strip of guest pictures; the controller copies the template once per picture.
UIScrollView* avatarStrip(Node* parent, Vec2 pos, float width, Node** contentOut) {
  Node* view =
      UIBuild::panel(parent, "AvatarList", at({0.5f, 0}, pos, {width, 132}), UIPalette::feltDeep.withAlpha(0.9f), 24);
  auto* scroll = view->addComponent<UIScrollView>();
  scroll->horizontal = true;
  scroll->vertical = false;
  // The content starts as wide as the view. Pictures are added under this node, so it goes back to
  // the caller through contentOut as well as to the scroll view.
  Node* content = UIBuild::node(view, "Content", RectTransform::fixed({0, 0}, {0, 0}, {width, 132}, {0, 0}));
  scroll->content = content;
  // The centre at 16 + 54 leaves a margin of 16 before a picture 108 wide. The node has no sprite
  // of its own.
  UIBuild::node(content, "Template", RectTransform::fixed({0, 0.5f}, {16 + 54, 0}, {108, 108}));
  *contentOut = content;
  return scroll;
}

// Builds one card of the menu: title, a row for the bet, a row for the players, and the buttons to
// change and to play. The two amounts start without text, and their labels go back through bet and
// players, so that IntroSceneEx can write the remembered choice into them. The featured card is
// light with dark text, the others dark with light text.
void modeCard(IntroSceneEx* ex, Node* parent, const char* name, float x, LKeys title, PlayMode mode, bool featured,
              engine::Label** bet, engine::Label** players, std::function<void()> play) {
  Color face = featured ? UIPalette::cream : UIPalette::feltDeep.withAlpha(0.88f);
  Node* card = UIBuild::card(parent, name, centre({x, 30}, {340, 300}), face, 28);
  const char* ink = featured ? "text.label" : "text.labelLight";
  engine::Label* heading = UIBuild::keyText(card, "Title", at({0.5f, 0}, {0, 42}, {300, 44}), title, "text.labelLight");
  if (featured) {
    // The title is made with the light style on each card. On the light featured card the style is
    // taken off first, so that the ink colour set next is not the style's to decide.
    heading->node()->getComponent<UIText>()->style = nullptr;
    heading->setColor(UIPalette::ink);
  }
  UIBuild::panel(card, "Rule", at({0.5f, 0}, {0, 72}, {120, 3}), UIPalette::gold, 1);
  Node* betRow = UIBuild::panel(card, "BetRow", at({0.5f, 0}, {0, 112}, {280, 48}),
                                featured ? UIPalette::creamDim : UIPalette::felt, 16);
  UIBuild::keyText(betRow, "Label", at({0, 0.5f}, {76, 0}, {130, 40}), LKeys::BET, ink, HAlign::Left);
  UIBuild::coin(betRow, "Coin", at({1, 0.5f}, {-104, 0}, {22, 22}));
  *bet = UIBuild::text(betRow, "Amount", at({1, 0.5f}, {-50, 0}, {80, 40}), "", ink, HAlign::Right);
  Node* plRow = UIBuild::panel(card, "PlayersRow", at({0.5f, 0}, {0, 168}, {280, 48}),
                               featured ? UIPalette::creamDim : UIPalette::felt, 16);
  UIBuild::keyText(plRow, "Label", at({0, 0.5f}, {76, 0}, {130, 40}), LKeys::PLAYERS, ink, HAlign::Left);
  *players = UIBuild::text(plRow, "Count", at({1, 0.5f}, {-50, 0}, {80, 40}), "", ink, HAlign::Right);
  // The callback keeps the mode as a plain int, the form in which onChangeBetTap takes it. It
  // tells that method which card's bet and seats are being changed.
  int m = static_cast<int>(mode);
  UIBuild::button(card, "Change", at({0.5f, 1}, {-74, -46}, {128, 56}), "button.secondary", LKeys::CHOOSE,
                  [ex, m] { ex->onChangeBetTap(m); });
  // Change covers -138 to -10 from the card's middle and Play 0 to 140, which leaves a gap of 10.
  // If one of them is widened, its centre has to move too.
  UIButton* p = UIBuild::button(card, "Play", at({0.5f, 1}, {70, -46}, {140, 56}),
                                featured ? "button.primary" : "button.primary", LKeys::PLAY, std::move(play));
  p->SCALETO = {0.94f, 0.94f};
}

// Builds the menu's main screen from the top down: the player panel and two round buttons, the
// title, the three game cards, the row of further buttons and the version text. Parts that show
// player data are stored in the controller, the bet and seat labels of the cards in IntroSceneEx.
void buildMainMenu(IntroScreenUIController& c, IntroSceneEx* ex, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::MainMenuScreen);
  Node* n = s->node();
  IntroScreenUIController* ctl = &c;

  // The player panel: picture, name, coins and the level bar; a tap opens the profile.
  Node* chip = UIBuild::card(n, "Profile", at({0, 0}, {200, 62}, {360, 96}), UIPalette::feltDeep.withAlpha(0.88f), 30);
  auto* chipButton = chip->addComponent<UIButton>();
  chipButton->appearAnimation = false;
  chipButton->SCALETO = {0.97f, 0.97f};
  chipButton->onButtonPressAction += [ctl] { ctl->ShowPlayerProfileWindow(); };
  c.profileButton = chip;
  // A picture of 70 in a ring of 78 leaves a gold edge of 4 all round. The corner radius of 39 is
  // half the ring's size, which makes it a circle.
  Node* ring = UIBuild::panel(chip, "Avatar", at({0, 0.5f}, {50, 0}, {78, 78}), UIPalette::gold, 39);
  Node* pic = UIBuild::node(ring, "Picture", centre({0, 0}, {70, 70}));
  c.mainMenuProfileImage = pic->addComponent<engine::Sprite>(IntroScreenUIController::AvatarPicture(0));
  // The colour and its alpha are the same as those of the panel the ring sits on. The call comes
  // after the picture and before the badge, so the mask hides the picture's corners but not the
  // level badge.
  roundOff(ring, UIPalette::feltDeep.withAlpha(0.88f));
  Node* badge = UIBuild::panel(ring, "LevelBadge", at({1, 1}, {-6, -8}, {32, 32}), UIPalette::red, 16);
  c.mainMenuLevelLabel = UIBuild::text(badge, "Level", RectTransform::stretch(), "0", "text.small");
  c.mainMenuProfileNameLabel =
      UIBuild::text(chip, "Name", at({0, 0}, {210, 24}, {200, 32}), "", "text.labelLight", HAlign::Left);
  c.mainMenuProfileNameLabel->setEllipsis(true);
  Node* coins = UIBuild::node(chip, "Coins", at({0, 0}, {210, 52}, {200, 26}));
  c.coinIcon = UIBuild::coin(coins, "Coin", at({0, 0.5f}, {11, 0}, {22, 22}));
  c.mainMenuCoinsLabel =
      UIBuild::text(coins, "Amount", at({0, 0.5f}, {100, 0}, {140, 28}), "", "text.small", HAlign::Left);
  // More coins: the daily wheel, next to the coins it adds to. A gold coin of a button, smaller than
  // any button style, so it keeps its own size and colours.
  Node* plus = UIBuild::panel(chip, "FreeCoins", at({1, 0}, {-30, 48}, {36, 36}), UIPalette::gold, 18);
  auto* plusButton = plus->addComponent<UIButton>();
  plusButton->appearAnimation = false;
  plusButton->SCALETO = {0.9f, 0.9f};
  plusButton->onButtonPressAction += [ctl] { ctl->ShowFreeRewardWindow(); };
  engine::Label* plusSign = UIBuild::text(plus, "Label", RectTransform::stretch(), "+", "text.round");
  plusSign->node()->getComponent<UIText>()->style = nullptr;
  plusSign->setColor(UIPalette::ink);
  plusSign->setSize(26);
  c.freeChipsButton = plusButton;
  c.mainMenuProfileLevelSlider = LevelBar::build(chip, "LevelBar", at({0, 0}, {210, 78}, {200, 10}));

  // Top right: the daily wheel and settings.
  UIButton* wheel = UIBuild::plainButton(
      n, "DailyReward", at({1, 0}, {-135, 56}, {64, 64}), "button.chip", "", [ctl] { ctl->ShowFreeRewardWindow(); },
      "text.round");
  // The button itself gets no caption; the wheel's picture is laid over it as a child node, 50
  // wide on a button of 64.
  UIBuild::node(wheel->node(), "Icon", centre({0, 0}, {50, 50}))->addComponent<engine::Sprite>("wheel/wheel.png");
  UIBuild::plainButton(
      n, "Settings", at({1, 0}, {-60, 56}, {64, 64}), "button.chip", "⚙", [ctl] { ctl->ShowSettingsScreen(); },
      "text.round");

  suitRow(n, {0, -258}, 38);
  UIBuild::keyText(n, "Logo", centre({0, -200}, {700, 70}), LKeys::TITLE, "text.title")
      ->setShadow(UIPalette::shadow, {0, 3});

  // The three kinds of game, each with its own remembered bet and seats.
  modeCard(ex, n, "OfflineCard", 0, LKeys::OFFLINE, PlayMode::Offline, true, &ex->mPofBetText, &ex->mOFPlayersText,
           [ex] { ex->loadGameSceneEx(static_cast<int>(PlayMode::Offline)); });
  // The side cards stand 380 from the middle one and are 340 wide, which leaves gaps of 40. The
  // offline card loads the game scene directly, while these two go through a method of
  // IntroSceneEx of their own.
  modeCard(ex, n, "OnlineCard", -380, LKeys::ONLINE, PlayMode::Online, false, &ex->mOnlineBetText, &ex->mONPlayersText,
           [ex] { ex->onPlayOnlineTap(); });
  modeCard(ex, n, "FriendsCard", 380, LKeys::PLAYWITHFRNDS, PlayMode::PlayWithFriends, false, &ex->mPWFBetText,
           &ex->mPWFPlayersText, [ex] { ex->onPWFBtnTap(); });

  Node* row = UIBuild::node(n, "MoreButtons", centre({0, 262}, {1200, 64}));
  // The controller keeps the row as a whole as well as several of its buttons.
  c.moreButtonsRow = row;
  row->addComponent<UILayoutGroup>(UILayoutGroup::Axis::Horizontal, 14.f);
  // The online build shows seven of these buttons: they share the row and take a smaller type together.
  row->addComponent<UIButtonRowFit>(220.f);
  // One entry per button. The out pointer names the controller field that receives the button's
  // node; it is null for the two buttons the controller does not keep.
  struct Item {
    const char* name;
    LKeys key;
    std::function<void()> fn;
    engine::Node** out;
  };
  // The order here is the order in the row. Five buttons of 220 with gaps of 14 take 1156 of the
  // row's 1200, while six would need 1390, so from six on they have to be narrowed.
  Item items[] = {
      {"HowToPlay", LKeys::HOWTOPLAY, [ctl] { ctl->ShowHowToPlayWindow(); }, nullptr},
      {"GameRules", LKeys::GAMERULES, [ctl] { ctl->ShowGameRulesWindow(); }, nullptr},
      {"Leaderboard", LKeys::LEADERBOARD, [ctl] { ctl->ShowLeaderboardWindow(); }, &c.leaderboardButton},
      {"Achievements", LKeys::ACHIEVEMENTS, [ctl] { ctl->ShowAchievementsWindow(); }, &c.achievementsButton},
      {"Friends", LKeys::FRIENDS, [ctl] { ctl->ShowFriendsWindow(); }, &c.friendsButton},
      {"Invite", LKeys::INVITEFRIENDS, [ctl] { ctl->ShowFacebookInviteWindow(); }, &c.inviteButton},
      {"Store", LKeys::STORE, [ctl] { ctl->ShowStoreWindow(); }, &c.storeButton},
      {"Share", LKeys::SHARE, [ctl] { ctl->ShareOnFacebook(); }, &c.shareButton},
      {"News", LKeys::NEWS, [ctl] { ctl->ShowTitleNewsWindow(); }, &c.newsButton}};
  for (Item& it : items) {
    // The position is the same for each button, because the layout group places them along the
    // row.
    UIButton* b =
        UIBuild::button(row, it.name, centre({0, 0}, {220, 56}), "button.chip", it.key, it.fn, "text.labelLight");
    if (it.out) *it.out = b->node();
  }
  engine::Label* version =
      UIBuild::text(n, "Version", at({1, 1}, {-130, -24}, {220, 28}), "", "text.small", HAlign::Right);
  // The label is created without text and gets it from this callback. The follower sits on the
  // label's own node, so the pointer it holds belongs to the same node as itself.
  version->node()->addComponent<LanguageFollower>([version] { version->setText(VersionGate::VersionText()); });
  c.versionLabel = version;
}

// Builds the settings card: a title band with a close button, three switches, the language grid
// and a row of three links. The switches and the language buttons are stored in the controller;
// the other buttons just call it.
void buildSettings(IntroScreenUIController& c, Node* canvas) {
  UIScreen* s = UIBuild::screen(c, canvas, UIScreens::SettingsScreen);
  Node* n = s->node();
  IntroScreenUIController* ctl = &c;
  Node* card = UIBuild::card(n, "Card", centre({0, 10}, {840, 600}), UIPalette::cream, 30);
  Node* band = UIBuild::panel(card, "TitleBand", at({0.5f, 0}, {0, 48}, {816, 76}), UIPalette::felt, 24);
  UIBuild::keyText(band, "Title", RectTransform::stretch(), LKeys::SETTINGS, "text.windowTitle");
  UIBuild::plainButton(
      card, "Back", at({1, 0}, {-34, 34}, {52, 52}), "button.round", "×", [ctl] { ctl->CloseSettingsScreen(); },
      "text.round");

  // Makes one labelled switch and stores it in the given controller field. The helper takes its
  // surroundings by reference, which is fine because it is used only while this function runs; the
  // listener outlives it and so copies flip. Rows are 60 high on a step of 68, which leaves 8
  // between them.
  auto row = [&](float y, LKeys key, UIToggle** out, std::function<void()> flip) {
    Node* r = UIBuild::panel(card, toString(key), at({0.5f, 0}, {0, y}, {640, 60}), UIPalette::creamDim, 18);
    UIBuild::keyText(r, "Label", at({0, 0.5f}, {190, 0}, {340, 40}), key, "text.label", HAlign::Left);
    UIToggle* t = UIBuild::toggle(r, "Switch", at({1, 0.5f}, {-70, 0}, {92, 44}));
    // The switch's new value is dropped. The controller's Toggle methods take no argument and have
    // to work from their own state, so the switch and that state need to agree before the player
    // touches it.
    t->onValueChanged.add([flip](bool) { flip(); });
    *out = t;
  };
  row(128, LKeys::MUSIC, &c.musicToggle, [ctl] { ctl->ToggleMusic(); });
  row(196, LKeys::SFX, &c.sfxToggle, [ctl] { ctl->ToggleSFX(); });
  // The computer's level at offline tables; online tables always play the default.
  row(264, LKeys::HARD, &c.hardToggle, [ctl] { ctl->ToggleHardComputer(); });
  UIBuild::keyText(card, "LanguageHeading", at({0.5f, 0}, {0, 322}, {640, 40}), LKeys::SELECTLANGUAGE, "text.label");
  // Measured from the card's centre: 300 + 118 = 418 from the top, so the grid covers 348 to 488.
  // That fits between the heading, which ends at 342, and the buttons, which begin at 520.
  languageGrid(card, {0, 118}, &c.settingsLanguageButtons, nullptr);
  UIBuild::button(card, "Terms", at({0.5f, 1}, {-262, -52}, {252, 56}), "button.secondary", LKeys::TERMSOFUSE,
                  [ctl] { ctl->ShowTermsOfUse(); });
  UIBuild::button(card, "FacebookPage", at({0.5f, 1}, {0, -52}, {252, 56}), "button.secondary", LKeys::FACEBOOKPAGE,
                  [ctl] { ctl->ShowFacebookPage(); });
  // The publisher's other games, as the catalogue lists them.
  UIBuild::button(card, "MoreGames", at({0.5f, 1}, {262, -52}, {252, 56}), "button.secondary", LKeys::MOREGAMES,
                  [ctl] { ctl->ShowWindow(UIWindows::MoreGamesWindow); });
}

// Builds the window where a guest picks a picture and types a name. The strip's content node goes
// to the controller as the parent for the pictures.
void buildGuestWindow(IntroScreenUIController& c, Node* canvas) {
  Node* body = nullptr;
  IntroScreenUIController* ctl = &c;
  UIBuild::window(c, canvas, UIWindows::GuestLoginWindow, LKeys::LOGINASGUEST, {820, 520}, &body);
  Node* content = nullptr;
  c.avatarScrollView = avatarStrip(body, {0, 176}, 740, &content);
  c.guestAvatarParent = content;
  UIBuild::keyText(body, "Prompt", at({0.5f, 0}, {0, 276}, {640, 40}), LKeys::ENTERTHEGUESTNAME, "text.label");
  UIInputField* name =
      UIBuild::inputField(body, "NameField", at({0.5f, 0}, {0, 334}, {520, 64}), LKeys::ENTERTHEGUESTNAME);
  // The limit applies to the text as typed; the update window below uses the same one, and the two
  // should change together.
  name->characterLimit = 16;
  c.guestNameInputField = name;
  // Submitting from the field and pressing the button lead to the same method. The text passed in
  // is ignored, as the controller has its own pointer to the field.
  name->onSubmit.add([ctl](const std::string&) { ctl->SubmitUserName(); });
  UIBuild::button(body, "Submit", at({0.5f, 1}, {0, -56}, {260, 64}), "button.primary", LKeys::SUBMIT,
                  [ctl] { ctl->SubmitUserName(); });
}

// Builds the player's statistics window and then the window for changing name and picture. Values
// are split between two owners: the controller gets the name, level, coins and games played, while
// IntroSceneEx gets games won, win percentage and leaderboard rank.
void buildProfileWindows(IntroScreenUIController& c, IntroSceneEx* ex, Node* canvas) {
  IntroScreenUIController* ctl = &c;
  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::ProfileWindow, LKeys::PLAYERSTATS, {820, 580}, &body);
  Node* ring = UIBuild::panel(body, "Avatar", at({0, 0}, {140, 200}, {150, 150}), UIPalette::gold, 75);
  c.profileWindowPlayerProfileSprite = UIBuild::node(ring, "Picture", centre({0, 0}, {138, 138}))
                                           ->addComponent<engine::Sprite>(IntroScreenUIController::AvatarPicture(0));
  roundOff(ring, UIPalette::cream);
  c.profileWindowPlayerNameLabel =
      UIBuild::text(body, "Name", at({0, 0}, {490, 124}, {440, 44}), "", "text.headingInk", HAlign::Left);
  c.profileWindowPlayerNameLabel->setEllipsis(true);
  c.profileWindowPlayerLevelLabel =
      UIBuild::text(body, "Level", at({0, 0}, {490, 168}, {440, 34}), "", "text.label", HAlign::Left);
  c.profileWindowProfileLevelSlider = LevelBar::build(body, "LevelBar", at({0, 0}, {490, 200}, {440, 14}));
  struct Stat {
    LKeys key;
    engine::Label** out;
    float y;
  };
  Stat stats[] = {{LKeys::COINS, &c.profileWindowPlayerCoinsLabel, 250},
                  {LKeys::GAMESPLAYED, &c.profileWindowGamePlayedStatsLabel, 296},
                  {LKeys::GAMESWON, &ex->mGameWonText, 342},
                  {LKeys::WINPERCENT, &ex->mWinPercentText, 388},
                  {LKeys::LEADERBOARDRANK, &ex->mLeaderboardRankText, 434}};
  for (const Stat& st : stats) {
    Node* r = UIBuild::panel(body, toString(st.key), at({0, 0}, {490, st.y}, {440, 40}), UIPalette::creamDim, 12);
    UIBuild::keyText(r, "Label", at({0, 0.5f}, {140, 0}, {260, 34}), st.key, "text.label", HAlign::Left);
    *st.out = UIBuild::text(r, "Value", at({1, 0.5f}, {-70, 0}, {120, 34}), "", "text.label", HAlign::Right);
  }
  // Stored in the controller, unlike the logout button next to it, which has nothing but its
  // action.
  c.updateProfileButton = UIBuild::button(body, "Edit", at({0.5f, 1}, {-150, -52}, {260, 60}), "button.primary",
                                          LKeys::UPDATEPROFILE, [ctl] { ctl->ShowUpdateProfileWindow(); });
  UIBuild::button(body, "Logout", at({0.5f, 1}, {150, -52}, {260, 60}), "button.danger", LKeys::LOGOUT,
                  [ctl] { ctl->LogOutFromPlayfab(); });
  // Under the picture, clear of the statistics column beside it.
  c.linkFacebookButton = UIBuild::button(body, "LinkFacebook", at({0, 0}, {140, 330}, {236, 60}), "button.primary",
                                         LKeys::LOGINWITHFACEBOOK, [ctl] { ctl->LinkFacebookAccount(); });
  // A Facebook player's people: the menu's own row keeps its friends and invite buttons hidden, so
  // they open from here. The invite window is the desktop's friend picker.
  c.profileFriendsButton = UIBuild::button(
      body, "Friends", at({0, 0}, {140, 322}, {236, 56}), "button.chip", LKeys::FRIENDS,
      [ctl] { ctl->ShowFriendsWindow(); }, "text.labelLight");
  // The three chips stand 66 apart, at 322, 388 and 454. The first lies over the area of the
  // LinkFacebook button (294 to 350 against 300 to 360), so the controller, which holds all four,
  // must not show that button together with the chips.
  c.inviteToPlayButton = UIBuild::button(
      body, "InviteToPlay", at({0, 0}, {140, 388}, {236, 56}), "button.chip", LKeys::INVITE,
      [ctl] { ctl->ShowFacebookInviteWindow(); }, "text.labelLight");
  c.shareScreenshotButton = UIBuild::button(
      body, "ShareScreenshot", at({0, 0}, {140, 454}, {236, 56}), "button.chip", LKeys::SHARE,
      [] { FacebookManager::instance().ShareScreenshot(); }, "text.labelLight");

  // The body pointer is used again and from here on means the second window. None of the callbacks
  // above captured it.
  UIBuild::window(c, canvas, UIWindows::UpdateProfileWindow, LKeys::UPDATEPROFILE, {820, 520}, &body);
  Node* content = nullptr;
  c.updateAvatarScrollView = avatarStrip(body, {0, 176}, 740, &content);
  c.updateGuestAvatarParent = content;
  UIInputField* name =
      UIBuild::inputField(body, "NameField", at({0.5f, 0}, {0, 310}, {520, 64}), LKeys::ENTERTHEGUESTNAME);
  name->characterLimit = 16;
  c.updateGuestNameInputField = name;
  // As in the guest window, both ways of confirming end in one method, which here is the one for
  // an existing profile.
  name->onSubmit.add([ctl](const std::string&) { ctl->SubmitUpdateUserName(); });
  UIBuild::button(body, "Cancel", at({0.5f, 1}, {-150, -56}, {260, 60}), "button.secondary", LKeys::CANCEL,
                  [ctl] { ctl->CloseUpdateProfileWindow(); });
  UIBuild::button(body, "Save", at({0.5f, 1}, {150, -56}, {260, 60}), "button.primary", LKeys::SAVE,
                  [ctl] { ctl->SubmitUpdateUserName(); });
}

// Builds the window for choosing a stake and three or four players. It serves each kind of game:
// the cards' change buttons name the mode to IntroSceneEx, and the choices made here go to the
// same object.
void buildBetWindow(IntroScreenUIController& c, IntroSceneEx* ex, Node* canvas) {
  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::BetSelectionWindow, LKeys::CHOOSEBET, {820, 500}, &body);
  const auto& bets = match::STAKE_CHOICES;
  static_assert(match::STAKE_CHOICES.size() == 6, "the window lays out two rows of three");
  // The list holds pointers to nodes of this window, so it starts empty and is filled again with
  // each build.
  ex->betMarks.clear();
  for (int i = 0; i < 6; ++i) {
    int v = bets[i];
    // The same two rows of three as the language grid: index 4 gives x = 0 and y = 236, the middle
    // of the lower row.
    float x = static_cast<float>(i % 3 - 1) * 230.f, y = i < 3 ? 150.f : 236.f;
    // A ring of felt around the bet the kind of game has now; drawn under its button.
    Node* mark =
        UIBuild::panel(body, "Mark" + std::to_string(v), at({0.5f, 0}, {x, y}, {216, 86}), UIPalette::felt, 26);
    mark->getComponent<engine::Panel>()->raycastTarget = false;
    // Each mark starts hidden. IntroSceneEx gets the pairs of bet and mark, and can find the one
    // to show by its value. At 216 × 86 against a button of 200 × 70, a shown mark stands out by 8
    // on each side.
    mark->setActive(false);
    ex->betMarks.push_back({v, mark});
    UIButton* b = UIBuild::plainButton(
        body, "Bet" + std::to_string(v), at({0.5f, 0}, {x, y}, {200, 70}), "button.secondary", std::to_string(v),
        [ex, v] { ex->onChooseBetAmount(v); }, "text.button");
    b->SCALETO = {0.93f, 0.93f};
    coinLabel(b, 30);
  }
  UIBuild::keyText(body, "PlayersHeading", at({0.5f, 0}, {0, 318}, {600, 36}), LKeys::PLAYERS, "text.label");
  // The group is static because the toggles keep its address after this function has returned; a
  // local one would leave them with a dangling pointer.
  static UIToggleGroup group;  // the two seat toggles exclude each other
  // The static group would still hold the toggles of an earlier build of the scene, so it is
  // replaced by an empty one before new toggles join.
  group = UIToggleGroup();
  auto seat = [&](float x, LKeys key, UIToggle** out) {
    Node* r = UIBuild::panel(body, toString(key), at({0.5f, 0}, {x, 384}, {300, 64}), UIPalette::creamDim, 18);
    UIBuild::keyText(r, "Label", at({0, 0.5f}, {100, 0}, {170, 40}), key, "text.label", HAlign::Left);
    UIToggle* t = UIBuild::toggle(r, "Switch", at({1, 0.5f}, {-62, 0}, {92, 44}));
    // The link is needed in both directions: the toggle knows its group, and the group knows its
    // toggles.
    t->group = &group;
    group.add(t);
    t->onValueChanged.add([ex](bool on) {
      // A switch going off makes no call, so choosing one seat count over the other is reported by
      // the one that goes on.
      if (on) ex->onToggleNumOfPlayers(0);
    });
    *out = t;
  };
  seat(-165, LKeys::THREEPLAYERS, &ex->m3PlayerToggle);
  seat(165, LKeys::FOURPLAYERS, &ex->m4PlayerToggle);
}

// Builds two windows for private rooms: one with the choice between creating and joining, and one
// that asks for the room's code. The actions go to IntroSceneEx; the controller is needed only to
// build the windows.
void buildFriendsWindows(IntroScreenUIController& c, IntroSceneEx* ex, Node* canvas) {
  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::PlayWithFrndsWindow, LKeys::PLAYWITHFRNDS, {820, 460}, &body);
  UIBuild::keyText(body, "Message", at({0.5f, 0}, {0, 190}, {700, 150}), LKeys::PVTROOMMSG, "text.dialogBody",
                   HAlign::Center, true);
  UIBuild::button(body, "Create", at({0.5f, 1}, {-150, -64}, {270, 64}), "button.primary", LKeys::CREATEROOM,
                  [ex] { ex->onCreatePrivateRoom(); });
  UIBuild::button(body, "Join", at({0.5f, 1}, {150, -64}, {270, 64}), "button.secondary", LKeys::JOINROOM,
                  [ex] { ex->onJoinPrivateRoom(); });

  UIBuild::window(c, canvas, UIWindows::GameModeSelWindow, LKeys::JOINROOM, {760, 420}, &body);
  UIBuild::keyText(body, "Prompt", at({0.5f, 0}, {0, 130}, {640, 40}), LKeys::ENTERCODEMSG, "text.label");
  UIInputField* code = UIBuild::inputField(body, "RoomCode", at({0.5f, 0}, {0, 200}, {320, 64}), LKeys::ENTERCODEHINT);
  // Together with the integer content type this limits a room code to eight digits at most.
  code->characterLimit = 8;
  code->contentType = UIInputField::ContentType::IntegerNumber;
  // The callback passes the field itself and not the submitted text, so the method reads the code
  // from the field, whether it came from here or from the button.
  code->onSubmit.add([ex, code](const std::string&) { ex->LoadGameSceneEx(code); });
  UIBuild::button(body, "JoinRoom", at({0.5f, 1}, {0, -60}, {260, 64}), "button.primary", LKeys::JOIN,
                  [ex, code] { ex->LoadGameSceneEx(code); });
}

void buildPages(IntroScreenUIController& c, Node* canvas) {
  // The rules are the table's own page, so the menu never tells the game differently.
  UIBuild::pageWindow(c, canvas, UIWindows::HowToPlayWindow, LKeys::HOWTOPLAY, LKeys::MENUHOWTOPLAYTEXT);
  // A page window needs no pointers kept: it is made from the key of its title and the key of its
  // text.
  UIBuild::pageWindow(c, canvas, UIWindows::GameRulesWindow, LKeys::GAMERULES, LKeys::RULESTEXT);
  UIBuild::pageWindow(c, canvas, UIWindows::TermsWindow, LKeys::TERMSOFUSE, LKeys::TERMSTEXT);
  // Windows whose content comes with the backend: only reachable through the online guard.
  struct Shell {
    UIWindows window;
    LKeys title;
  };
  // Each row here becomes a window with just a title and a waiting message. A further window of
  // this kind needs one more row and no more code.
  const Shell shells[] = {{UIWindows::StoreWindow, LKeys::STORE}};
  for (const Shell& s : shells) {
    Node* body = nullptr;
    UIBuild::window(c, canvas, s.window, s.title, {820, 520}, &body);
    UIBuild::keyText(body, "Wait", centre({0, 20}, {700, 60}), LKeys::PLEASEWAIT, "text.label");
  }
  // These windows are built elsewhere and come back as a set of pointers. The two copied here let
  // the controller reach the banner picture and its button.
  PromoWindows promo = PromoWindows::build(c, canvas);
  c.adBannerImage = promo.adBannerImage;
  c.checkOutButton = promo.checkOutButton;
}

// The title's latest news: its heading over its text, both filled when the backend answers.
void buildNewsWindow(IntroScreenUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::TitleNewsWindow, LKeys::NEWS, {820, 520}, &body);
  c.titleNewsTitleText = UIBuild::text(body, "Title", at({0.5f, 0}, {0, 150}, {720, 48}), "", "text.headingInk");
  Node* page = UIBuild::panel(body, "Page", at({0.5f, 0}, {0, 320}, {740, 260}), UIPalette::creamDim, 18);
  page->getComponent<engine::Panel>()->raycastTarget = false;
  // The text fills the page and is then drawn in by 22 at the sides and 14 above and below. Top
  // alignment makes a short text start at the head of the page and not in its middle.
  c.titleNewsBodyText = UIBuild::text(page, "Body", RectTransform::stretch(), "", "text.label", HAlign::Left, true);
  c.titleNewsBodyText->node()->rect().setOffsets({22, 14}, {-22, -14});
  c.titleNewsBodyText->setAlignment(HAlign::Left, engine::VAlign::Top);
}

// Builds the daily wheel's window and connects its parts to a FortuneWheelManager on the window's
// node. The wheel stands on the left, with the coins, the timer and the turn button on the right.
// The manager tests most of these pointers before use, so a part left out would simply not be
// updated.
void buildWheelWindow(IntroScreenUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIWindow* w = UIBuild::window(c, canvas, UIWindows::DailyRewardWindow, LKeys::FREECOINS, {960, 640}, &body);
  auto* wheel = w->node()->addComponent<FortuneWheelManager>();
  wheel->uiController = &c;
  wheel->fortuneWheelWindow = w->node();
  // This has to come before the rest: the number of sectors decides how many labels are made, and
  // the price is written on the paid button.
  wheel->Configure(WheelSettings::FromSkin());
  // The wheel does not turn yet, as _isReady starts out false; the controller gets the pointer
  // through which it can call Init or ShowPanel.
  c.freeRewardManager = wheel;

  Node* stage = UIBuild::node(body, "Stage", at({0, 0.5f}, {300, 34}, {470, 470}));
  Node* circle = UIBuild::node(stage, "Circle", RectTransform::stretch());
  circle->addComponent<engine::Sprite>("wheel/wheel.png");
  wheel->Circle = circle;
  int n = static_cast<int>(wheel->Sectors.size());
  for (int i = 0; i < n; ++i) {
    // Sector i sits where the pointer is when the wheel has turned by its target angle.
    float a = -static_cast<float>(FortuneWheelManager::SectorAngle(i, n));
    // The point starts 150 above the centre and is turned back by the sector's target angle. With
    // eight sectors, sector 0 has a target of 45, so its label sits at -45; when the wheel has
    // turned by 45 the two cancel out and the label is upright under the pointer.
    engine::Vec2 p = engine::Affine::trs({0, 0}, a, {1, 1}).apply({0, -150});
    Node* label = UIBuild::node(circle, "Sector" + std::to_string(i), centre(p, {150, 44}));
    label->setLocalRotation(a);
    auto* l = UIBuild::text(label, "Value", RectTransform::stretch(), "", "text.heading");
    l->node()->getComponent<UIText>()->style = nullptr;
    l->setSize(30);
    bool light = (n - 1 - i) % 2 == 1;  // the cream and gold sectors of the art take dark text
    l->setColor(light ? UIPalette::ink : UIPalette::cream);
    l->setShadow(UIPalette::shadow, {0, 2});
    // Init writes the reward into this label, and Configure keeps the pointer when it runs again
    // with as many sectors.
    wheel->Sectors[static_cast<size_t>(i)].ValueTextObject = l;
  }
  // A child of the stage and not of the circle, so it stands still while the wheel turns. It is
  // added after the circle and so is drawn over it.
  UIBuild::node(stage, "Pointer", at({0.5f, 0}, {0, -8}, {64, 84}))->addComponent<engine::Sprite>("wheel/pointer.png");

  Node* side = UIBuild::node(body, "Side", at({1, 0.5f}, {-210, 40}, {360, 470}));
  Node* coinBox = UIBuild::panel(side, "Coins", at({0.5f, 0}, {0, 40}, {300, 72}), UIPalette::feltDeep, 22);
  UIBuild::coin(coinBox, "Coin", at({0, 0.5f}, {40, 0}, {34, 34}));
  wheel->CurrentCoinsText =
      UIBuild::text(coinBox, "Amount", at({0, 0.5f}, {170, 0}, {200, 50}), "", "text.heading", HAlign::Left);
  wheel->CurrentCoinsText->node()->getComponent<UIText>()->style = nullptr;
  wheel->CurrentCoinsText->setColor(UIPalette::cream);
  wheel->CurrentCoinsText->setSize(32);
  engine::Label* delta = UIBuild::text(side, "Delta", at({0.5f, 0}, {0, 112}, {300, 50}), "", "text.heading");
  delta->node()->getComponent<UIText>()->style = nullptr;
  delta->setColor(UIPalette::goldDeep);
  delta->setSize(34);
  // Hidden until showDelta has an amount to show; the manager hides it again after a delay.
  delta->node()->setActive(false);
  wheel->DeltaCoinsText = delta;
  Node* timer = UIBuild::panel(side, "NextTurn", at({0.5f, 0}, {0, 200}, {300, 96}), UIPalette::creamDim, 22);
  UIBuild::keyText(timer, "Caption", at({0.5f, 0}, {0, 26}, {280, 34}), LKeys::NEXTFREETURN, "text.label");
  wheel->NextFreeTurnTimerText = UIBuild::text(timer, "Time", at({0.5f, 0}, {0, 66}, {280, 44}), "", "text.heading");
  wheel->NextFreeTurnTimerText->node()->getComponent<UIText>()->style = nullptr;
  wheel->NextFreeTurnTimerText->setColor(UIPalette::red);
  wheel->NextFreeTurnTimerText->setSize(30);
  // The caption and the time are both inside this panel, so Init can hide them together when free
  // turns are switched off.
  wheel->NextTurnTimerWrapper = timer;
  wheel->FreeTurnButton = UIBuild::button(
      side, "FreeTurn", at({0.5f, 0}, {0, 330}, {280, 76}), "button.primary", LKeys::GET,
      [wheel] { wheel->TurnWheelButtonClick(); }, "text.menuButton");
  // It has the same place and the same action as the free button. refreshButtons shows one of the
  // two, and TurnWheelButtonClick decides between a free and a paid turn from the manager's state,
  // not from which button was pressed. The price in the caption is the one set at this moment.
  wheel->PaidTurnButton = UIBuild::plainButton(
      side, "PaidTurn", at({0.5f, 0}, {0, 330}, {280, 76}), "button.primary", "⟳  " + std::to_string(wheel->TurnCost),
      [wheel] { wheel->TurnWheelButtonClick(); }, "text.menuButton");
  coinLabel(wheel->PaidTurnButton, 34);
}

}  // namespace

void buildIntroScene(Node& root) {
  // The sound and advert managers are set up before any node is made, so the components created
  // below can count on them.
  SoundManager::ensure();
  AdsManager::Install();
  Node* canvas = SceneCanvas::create(root);
  // Added first, so it lies behind the screens and windows that follow.
  Node* felt = UIBuild::node(canvas, "Felt", RectTransform::stretch());
  felt->addComponent<engine::Sprite>("table/felt.png");
  // These components come before the builders because the builders store pointers in them and bind
  // callbacks to them. The controller and IntroSceneEx are linked both ways here, so neither
  // should use the other in code that runs while it is being constructed.
  auto* c = canvas->addComponent<IntroScreenUIController>();
  auto* ex = canvas->addComponent<IntroSceneEx>();
  ex->mIntroSceneComp = c;
  c->sceneEx = ex;
  c->notificationHandler = canvas->addComponent<LocalNotificationHandler>();
  buildSplash(*c, canvas);
  buildLogin(*c, canvas);
  buildMainMenu(*c, ex, canvas);
  buildSettings(*c, canvas);
  buildGuestWindow(*c, canvas);
  buildProfileWindows(*c, ex, canvas);
  buildBetWindow(*c, ex, canvas);
  buildFriendsWindows(*c, ex, canvas);
  buildPages(*c, canvas);
  buildPeopleWindows(*c, canvas);
  buildWheelWindow(*c, canvas);
  buildNewsWindow(*c, canvas);
  buildAchievementsWindow(*c, canvas);
  // Comes last, once the screens and windows are in place.
  SceneCanvas::addMessageLayer(*canvas);
}

// Ties the builder to the scene's name. It has to run before that name is used to load the scene.
void registerIntroScene() {
  engine::Scenes::registerScene("IntroScene", [](Node& root) { buildIntroScene(root); });
}

}  // namespace hearts
