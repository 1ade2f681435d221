// The intro scene shell and the table HUD shell, driven through real frames; and screenshots of
// the menu through the software renderer, checked for their regions and colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "EngineFixture.h"
#include "ShellReset.h"
#include "ShippedSkins.h"
#include "KeyedLabelFit.h"
#include "backend/PlayerPreference.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "promo/AdsManager.h"
#include "game/GameConsts.h"
#include "shell/GameManager.h"
#include "shell/IntroSceneEx.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "support/SoundManager.h"
#include "support/SoundSettings.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HudHelpText.h"
#include "table/hud/HudScene.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIButton.h"
#include "ui/UIToggle.h"
#include "SurfacePixels.h"

using namespace hearts;

namespace {

class IntroSceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("hearts-shell-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    resetUi(dir / "prefs.txt", skin_);
    SoundSettings::setMusicEnabled(true);
    SoundSettings::setSfxEnabled(true);
    // A returning player: the splash runs straight into the menu.
    returningPlayer();
    engine::Preferences::instance().setInt("coins", 1000);
    GameManager::reset();
    GameConsts::resetSettings();
    registerIntroScene();
    registerHudScene();
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    controller = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    ASSERT_NE(controller, nullptr);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
    UIServices::reset();
    Game::reset();
    PlayFabManager::instance().reset();
  }
  void toMenu() {
    run(controller->splashScreenDisplayDuration + 1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
  }
  engine::Node* find(const std::string& path) { return engine::Scenes::root("IntroScene")->findDeep(path); }
  void tap(engine::Node* n) {
    engine::Vec2 c = n->worldRect().center();
    engine::Input::pointerDown(c);
    engine::Input::pointerUp(c);
    run(0.3);
  }
  std::filesystem::path dir;
  IntroScreenUIController* controller = nullptr;
  std::string skin_ = "offline";
};

// The menu as each shipped skin builds it: the build modes show different buttons, so each must fit.
class MenuFit : public IntroSceneTest, public ::testing::WithParamInterface<std::string> {
 protected:
  MenuFit() { skin_ = GetParam(); }
};

TEST_F(IntroSceneTest, TheSplashRunsIntoTheMainMenu) {
  frames(1);
  EXPECT_EQ(Game::uiScreen, UIScreens::SplashScreen);  // no entry animation: current at once
  EXPECT_TRUE(controller->GetScreen(UIScreens::SplashScreen)->IsActive());
  run(1.5);
  EXPECT_EQ(Game::uiScreen, UIScreens::SplashScreen);
  toMenu();
  EXPECT_FALSE(controller->GetScreen(UIScreens::SplashScreen)->IsActive());
  EXPECT_TRUE(SoundManager::instance()->musicPlaying());
}

TEST_F(IntroSceneTest, PlayOfflineWithoutATableSceneShowsAToast) {
  toMenu();
  tap(find("Canvas/MainMenuScreen/OfflineCard/Play"));
  run(0.1);
  Dialog* box = DialogBox::mInst()->messageBox();
  EXPECT_TRUE(box->showingToast());
  EXPECT_EQ(engine::Scenes::active(), "IntroScene");
}

// One flipped bit in the profile's file costs nothing: the name and coins come through, and the
// first screen tells the player, once, that the file was repaired.
TEST_F(IntroSceneTest, ADamagedProfileIsRecoveredAndThePlayerIsToldOnce) {
  auto& prefs = engine::Preferences::instance();
  prefs.setString("playerName", "Mira");
  prefs.setInt("coins", 4321);
  const std::filesystem::path file = prefs.file();
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes[3] ^= 0x04;  // in the header
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  prefs.reset();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prefs.open(file));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("kept it as"), std::string::npos);

  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    controller = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    frames(2);
    Dialog* box = DialogBox::mInst()->messageBox();
    EXPECT_EQ(box->showingToast(), visit == 0) << "told once, not on every visit to the menu";
    if (visit == 0) {
      EXPECT_EQ(box->toastText->text(), Game::GetLocTxt(LKeys::PROFILEREPAIRED));
    }
    toMenu();
    EXPECT_EQ(controller->mainMenuProfileNameLabel->text(), "Mira");
    EXPECT_EQ(controller->mainMenuCoinsLabel->text(), "4321");
  }
}

TEST_F(IntroSceneTest, PlayOfflineLoadsTheTableAndItsHud) {
  bool built = false;
  engine::Scenes::registerScene("GameScene", [&](engine::Node&) { built = true; });
  toMenu();
  tap(find("Canvas/MainMenuScreen/OfflineCard/Play"));
  frames(2);
  EXPECT_TRUE(built);
  EXPECT_EQ(engine::Scenes::active(), "GameScene");
  ASSERT_TRUE(engine::Scenes::isLoaded("GameSceneHUD"));
  auto* hud = engine::Scenes::root("GameSceneHUD")->getComponentInChildren<GameSceneUIController>();
  ASSERT_NE(hud, nullptr);
  run(0.7);
  EXPECT_EQ(Game::uiScreen, UIScreens::GameplayScreen);
  // Back pauses, back again resumes; on the result page it asks to quit.
  engine::Input::key(engine::Key::Back);
  run(1.2);
  EXPECT_EQ(Game::uiScreen, UIScreens::PauseScreen);
  engine::Input::key(engine::Key::Back);
  run(1.2);
  EXPECT_EQ(Game::uiScreen, UIScreens::GameplayScreen);
  hud->ShowScreen(UIScreens::GameOverScreen);
  run(1.2);
  engine::Input::key(engine::Key::Back);
  EXPECT_TRUE(DialogBox::showingDialog());
}

// The computer's level is kept like the sound settings and applies to the computer seats of
// offline tables only: the local seat and online tables keep the default.
TEST_F(IntroSceneTest, SettingsSwitchTheOfflineComputerToHard) {
  toMenu();
  controller->ShowSettingsScreen();
  run(1.2);
  ASSERT_NE(controller->hardToggle, nullptr);
  EXPECT_FALSE(controller->hardToggle->isOn());
  EXPECT_EQ(GameConsts::computerLevelOf(1), rules::Difficulty::Default);
  tap(controller->hardToggle->node());
  EXPECT_TRUE(controller->hardToggle->isOn());
  EXPECT_EQ(engine::Preferences::instance().getInt("computerLevel"), 1);
  GameConsts::PLAY_MODE = PlayMode::Offline;
  EXPECT_EQ(GameConsts::computerLevelOf(0), rules::Difficulty::Default);
  for (int seat : {1, 2, 3}) EXPECT_EQ(GameConsts::computerLevelOf(seat), rules::Difficulty::Hard);
  for (PlayMode online : {PlayMode::Online, PlayMode::PlayWithFriends}) {
    GameConsts::PLAY_MODE = online;
    EXPECT_EQ(GameConsts::computerLevelOf(1), rules::Difficulty::Default);
  }
  GameConsts::PLAY_MODE = PlayMode::Offline;
  tap(controller->settingsLanguageButtons[2]->node());
  EXPECT_EQ(find("Canvas/SettingsScreen/Card/HARD/Label")->getComponent<engine::Label>()->text(), "Schwer");
  // Shown again, the switch reads the kept value; switched back, the seats play the default.
  controller->CloseSettingsScreen();
  run(1.2);
  controller->ShowSettingsScreen();
  run(1.2);
  EXPECT_TRUE(controller->hardToggle->isOn());
  tap(controller->hardToggle->node());
  EXPECT_EQ(GameConsts::computerLevelOf(1), rules::Difficulty::Default);
}

TEST_F(IntroSceneTest, SettingsSwitchMusicEffectsAndLanguage) {
  toMenu();
  controller->ShowSettingsScreen();
  run(1.2);
  ASSERT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
  ASSERT_TRUE(controller->musicToggle->isOn());
  tap(controller->musicToggle->node());
  EXPECT_FALSE(SoundSettings::musicEnabled());
  EXPECT_FALSE(controller->musicToggle->isOn());
  tap(controller->sfxToggle->node());
  EXPECT_FALSE(SoundSettings::sfxEnabled());
  tap(controller->settingsLanguageButtons[2]->node());
  EXPECT_EQ(Localization::CurrentLanguage(), GD_LangCode::de);
  EXPECT_EQ(engine::Preferences::instance().getString("defaultSelectedLangCode"), "de");
  EXPECT_EQ(engine::Preferences::instance().getInt("defaultLangSelected"), 1);
  EXPECT_EQ(find("Canvas/SettingsScreen/Card/TitleBand/Title")->getComponent<engine::Label>()->text(), "Einstellungen");
  // The current language is the one marked.
  auto textOf = [](UIButton* b) { return b->node()->find("Label")->getComponent<engine::Label>()->color(); };
  run(1.0);
  EXPECT_EQ(textOf(controller->settingsLanguageButtons[2]), controller->langSelectedColor);
  EXPECT_EQ(textOf(controller->settingsLanguageButtons[0]), controller->langDeselectedColor);
  // Back from settings returns to the menu.
  engine::Input::key(engine::Key::Back);
  run(1.2);
  EXPECT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
}

TEST_F(IntroSceneTest, BackOnTheMenuClosesAWindowFirstThenOffersToQuit) {
  toMenu();
  controller->ShowWindow(UIWindows::HowToPlayWindow);
  run(0.7);
  engine::Input::key(engine::Key::Back);
  run(0.7);
  EXPECT_FALSE(controller->IsAnyWindowOpen());
  EXPECT_FALSE(DialogBox::showingDialog());
  engine::Input::key(engine::Key::Back);
  EXPECT_TRUE(DialogBox::showingDialog());
  run(0.7);
  engine::Input::key(engine::Key::Back);  // cancels the question
  EXPECT_FALSE(DialogBox::mInst()->messageBox()->callback);
}

TEST_F(IntroSceneTest, ASavedGameIsOfferedAndYesResumesWhileBackStartsNew) {
  int built = 0;
  engine::Scenes::registerScene("GameScene", [&](engine::Node&) { ++built; });
  GameConsts::mIsResume = true;
  toMenu();
  controller->sceneEx->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
  ASSERT_TRUE(DialogBox::showingDialog());
  run(0.7);
  DialogBox::mInst()->messageBox()->OnButtonYes();
  run(0.8);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(GameConsts::PLAY_TYPE, PlayType::Resume);
}

TEST_F(IntroSceneTest, BackOnTheResumeQuestionStartsANewGame) {
  int built = 0;
  engine::Scenes::registerScene("GameScene", [&](engine::Node&) { ++built; });
  GameConsts::mIsResume = true;
  GameConsts::PLAY_TYPE = PlayType::Resume;
  toMenu();
  controller->sceneEx->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
  run(0.7);
  engine::Input::key(engine::Key::Back);
  run(0.8);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(GameConsts::PLAY_TYPE, PlayType::New);
}

TEST_F(IntroSceneTest, ASavedGameResumesWithoutCoinsButANewOneNeedsThem) {
  int built = 0;
  engine::Scenes::registerScene("GameScene", [&](engine::Node&) { ++built; });
  toMenu();
  PlayerPreference::setCoins(0);  // the whole balance went into the saved game's pot
  GameConsts::POfbetAmount = 500;
  auto play = [&] {
    GameConsts::mIsResume = true;
    controller->sceneEx->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
    ASSERT_TRUE(DialogBox::showingDialog());
    EXPECT_EQ(DialogBox::mInst()->messageBox()->body->text(), Game::GetLocTxt(LKeys::RESUMEMSG));
    run(0.7);
  };
  play();
  DialogBox::mInst()->messageBox()->OnButtonNo();
  run(0.8);
  EXPECT_EQ(built, 0) << "a new game needs the stake";
  ASSERT_TRUE(DialogBox::showingDialog()) << "the player hears why";
  EXPECT_NE(DialogBox::mInst()->messageBox()->body->text().find(Game::GetLocTxt(LKeys::NOTENOUGHCOINS)),
            std::string::npos);
  DialogBox::mInst()->messageBox()->OnButtonYes();
  run(0.8);
  play();
  DialogBox::mInst()->messageBox()->OnButtonYes();
  run(0.8);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(GameConsts::PLAY_TYPE, PlayType::Resume);
}

// The stake a table needs is given in the player's own words, the unit included.
TEST_F(IntroSceneTest, TheCoinsATableNeedsAreNamedInThePlayersLanguage) {
  AdsManager::instance().adsEnabled = false;  // the dialog without a video to offer
  toMenu();
  for (GD_LangCode lang :
       {GD_LangCode::en, GD_LangCode::de, GD_LangCode::fr, GD_LangCode::es, GD_LangCode::it, GD_LangCode::pt}) {
    SCOPED_TRACE(toString(lang));
    Localization::SetLanguage(lang);
    controller->sceneEx->ShowNotEnoughCoins(5000);
    ASSERT_TRUE(DialogBox::showingDialog());
    const std::string body = DialogBox::mInst()->messageBox()->body->text();
    EXPECT_NE(body.find("5000</color></size> " + Game::GetLocTxt(LKeys::COINS)), std::string::npos) << body;
    if (lang != GD_LangCode::en) {
      EXPECT_EQ(body.find("Coins"), std::string::npos) << body;
    }
    DialogBox::ForceCloseDialogWithCancelCallback();
    run(0.6);
  }
  Localization::SetLanguage(GD_LangCode::en);
}

TEST_P(MenuFit, EveryKeyedLabelFitsItsOwnBoxInEveryLanguage) {
  toMenu();
  size_t count = 0;
  auto overflows = testfit::keyedLabelOverflows(*engine::Scenes::root("IntroScene"), count);
  EXPECT_GT(count, 20u);
  EXPECT_TRUE(overflows.empty()) << testfit::lines(overflows);
}

// The row of more buttons under the game cards holds what the build mode shows (the online build
// the most): in every language each button lies on the screen, apart from the next, with its word
// inside it at the row's one type size.
TEST_P(MenuFit, TheRowOfMoreButtonsFitsTheScreenInEveryLanguage) {
  toMenu();
  const bool online = GameSkinData::currentGameData().gameMode == GameMode::Online;
  const engine::Vec2 screen = engine::App::screenSize();
  auto expectRowFits = [&] {
    std::vector<engine::Node*> shown;
    for (auto& b : controller->moreButtonsRow->children())
      if (b->activeSelf()) shown.push_back(b.get());
    EXPECT_EQ(shown.size(), online ? 7u : 2u);
    EXPECT_EQ(controller->newsButton->activeSelf(), online);
    int size = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE(shown[i]->name());
      const engine::Rect r = shown[i]->worldRect();
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.w, screen.x) << "off the screen";
      EXPECT_LE(r.y + r.h, screen.y) << "below the screen";
      if (i > 0) {
        EXPECT_LE(shown[i - 1]->worldRect().x + shown[i - 1]->worldRect().w, r.x + 0.5f) << "overlaps";
      }
      auto* label = shown[i]->find("Label")->getComponent<engine::Label>();
      EXPECT_LE(label->preferredSize().x, r.w) << label->text();
      EXPECT_EQ(label->layout().lines, 1) << label->text();
      if (size < 0) size = label->fontSize();
      EXPECT_EQ(label->fontSize(), size) << "one type size along the row";
    }
  };
  for (int l = 0; l < kLanguageCount; ++l) {
    const auto lang = static_cast<GD_LangCode>(l);
    SCOPED_TRACE(toString(lang));
    controller->ChangeLanguage(lang);
    frames(1);
    expectRowFits();
    // The menu shown again after the settings screen: its labels refresh as they reappear.
    controller->ShowSettingsScreen();
    run(1.2);
    controller->CloseSettingsScreen();
    run(1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
    SCOPED_TRACE("back from the settings");
    expectRowFits();
  }
  controller->ChangeLanguage(GD_LangCode::en);
}

// Each window the menu opens, in every build mode, lies wholly on the 1280x720 screen.
TEST_P(MenuFit, EveryWindowOfTheMenuLiesOnTheScreen) {
  toMenu();
  const engine::Vec2 screen = engine::App::screenSize();
  for (UIWindow* w : std::vector<UIWindow*>(controller->windows)) {
    SCOPED_TRACE(toString(w->windowName));
    controller->ShowWindow(w->windowName);
    run(1.0);
    ASSERT_TRUE(w->IsActive());
    engine::Node* card = w->node()->find("Card");
    const engine::Rect r = (card ? card : w->node())->worldRect();
    EXPECT_GE(r.x, -0.5f);
    EXPECT_GE(r.y, -0.5f);
    EXPECT_LE(r.x + r.w, screen.x + 0.5f);
    EXPECT_LE(r.y + r.h, screen.y + 0.5f);
    controller->HideWindow(w->windowName);
    run(0.8);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedSkins, MenuFit, ::testing::ValuesIn(testskins::names()), testskins::testName);

// One text of the rules for the menu and the table: the menu's page is the table's, three seats
// and the first trick included, and it follows the language.
TEST_F(IntroSceneTest, TheMenuShowsTheTablesRulesInEveryLanguage) {
  toMenu();
  auto* page = find("Canvas/GameRulesWindow/Card/Page/Text")->getComponent<engine::Label>();
  for (int l = 0; l < kLanguageCount; ++l) {
    auto lang = static_cast<GD_LangCode>(l);
    SCOPED_TRACE(toString(lang));
    Localization::SetLanguage(lang);
    controller->ShowGameRulesWindow();
    run(0.8);
    ASSERT_TRUE(controller->GetWindow(UIWindows::GameRulesWindow)->IsActive());
    EXPECT_EQ(page->text(), HudHelpText::rules(lang));
    controller->HideWindow(UIWindows::GameRulesWindow);
    run(0.8);
  }
  Localization::SetLanguage(GD_LangCode::en);
  const std::string rules = HudHelpText::rules(GD_LangCode::en);
  EXPECT_NE(rules.find("With three players"), std::string::npos) << rules;
  EXPECT_NE(rules.find("<b>First trick</b>"), std::string::npos) << rules;
}

// The terms come with the game: a page of its own, offline too, and no address handed to a browser.
TEST_F(IntroSceneTest, TermsOfUseIsAPageOfTheGame) {
  engine::Platform::setForceOffline(true);
  toMenu();
  controller->ShowSettingsScreen();
  run(1.2);
  tap(find("Canvas/SettingsScreen/Card/Terms"));
  run(0.8);
  EXPECT_TRUE(controller->GetWindow(UIWindows::TermsWindow)->IsActive());
  EXPECT_FALSE(DialogBox::showingDialog()) << "no connection needed";
  EXPECT_EQ(engine::Platform::lastOpenedUrl(), "");
  auto* page = find("Canvas/TermsWindow/Card/Page/Text")->getComponent<engine::Label>();
  EXPECT_EQ(page->text(), Game::GetLocTxt(LKeys::TERMSTEXT));
  engine::Input::key(engine::Key::Back);
  run(0.8);
  EXPECT_FALSE(controller->IsAnyWindowOpen());
  EXPECT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
}

// The "+" by the coins opens the daily wheel, with no reward video to be had, and only the wheel:
// the player panel under it is not tapped as well.
TEST_F(IntroSceneTest, ThePlusByTheCoinsOpensTheDailyWheel) {
  toMenu();
  engine::Node* plus = find("Canvas/MainMenuScreen/Profile/FreeCoins");
  ASSERT_NE(plus, nullptr);
  EXPECT_TRUE(plus->getComponent<UIButton>()->interactable());
  tap(plus);
  run(0.8);
  EXPECT_TRUE(controller->GetWindow(UIWindows::DailyRewardWindow)->IsActive());
  EXPECT_FALSE(controller->GetWindow(UIWindows::ProfileWindow)->IsActive());
}

// The bet window marks the bet the kind of game has now, and the mark follows a new choice.
TEST_F(IntroSceneTest, TheBetWindowMarksTheCurrentBet) {
  toMenu();
  auto marked = [&] {
    std::vector<int> on;
    for (int v : {100, 250, 500, 1000, 2500, 5000})
      if (find("Canvas/BetSelectionWindow/Card/Mark" + std::to_string(v))->activeSelf()) on.push_back(v);
    return on;
  };
  auto choose = [&](const char* card) {
    tap(find(std::string("Canvas/MainMenuScreen/") + card + "/Change"));
    run(0.8);
    ASSERT_TRUE(controller->GetWindow(UIWindows::BetSelectionWindow)->IsActive());
  };
  GameConsts::POfbetAmount.set(250);
  GameConsts::onlineBetAmount.set(2500);
  choose("OfflineCard");
  EXPECT_EQ(marked(), std::vector<int>{250});
  tap(find("Canvas/BetSelectionWindow/Card/Bet1000"));
  run(0.8);
  EXPECT_EQ(GameConsts::POfbetAmount.get(), 1000);
  choose("OnlineCard");
  EXPECT_EQ(marked(), std::vector<int>{2500});
  controller->HideWindow(UIWindows::BetSelectionWindow);
  run(0.8);
  choose("OfflineCard");
  EXPECT_EQ(marked(), std::vector<int>{1000});
  // Every bet carries the coin, not a dot in its text.
  for (int v : {100, 5000}) {
    engine::Node* bet = find("Canvas/BetSelectionWindow/Card/Bet" + std::to_string(v));
    EXPECT_NE(bet->find("Coin"), nullptr);
    EXPECT_EQ(bet->find("Label")->getComponent<engine::Label>()->text(), std::to_string(v));
  }
}

// On the first run the guest window comes in over the login card alone: the card's heading and
// guest button stay away while it moves, and come back once it is closed without a name.
TEST_F(IntroSceneTest, TheFirstRunsGuestWindowNeverShowsOverTheLoginHeading) {
  engine::Preferences::instance().setInt("isLoggedIn", 0);
  ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
  controller = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
  run(controller->splashScreenDisplayDuration + 1.2);
  ASSERT_EQ(Game::uiScreen, UIScreens::LoginScreen);
  tap(controller->loginLanguageButtons[0]->node());
  UIWindow* guest = controller->GetWindow(UIWindows::GuestLoginWindow);
  bool together = false;
  for (int i = 0; i < 90; ++i) {
    frames(1);
    together |= guest->node()->activeSelf() && controller->loginButtons->activeInHierarchy();
  }
  EXPECT_TRUE(guest->IsActive());
  EXPECT_FALSE(together);
  tap(guest->node()->findDeep("Card/Close"));
  for (int i = 0; i < 90 && guest->node()->activeSelf(); ++i) {
    EXPECT_FALSE(controller->loginButtons->activeInHierarchy()) << "while the window leaves";
    frames(1);
  }
  run(0.2);
  EXPECT_FALSE(guest->node()->activeSelf());
  EXPECT_TRUE(controller->loginButtons->activeInHierarchy()) << "the way back to the guest window";
}

TEST_F(IntroSceneTest, OfflineBuildHidesBackendButtonsAndOnlinePlayEndsAtANotice) {
  toMenu();
  EXPECT_FALSE(controller->leaderboardButton->activeSelf());
  EXPECT_FALSE(controller->shareButton->activeSelf());
  EXPECT_FALSE(controller->storeButton->activeSelf());
  controller->sceneEx->onPlayOnlineTap();
  EXPECT_TRUE(DialogBox::showingDialog());
  frames(2);
  EXPECT_EQ(engine::Scenes::active(), "IntroScene");
}

// --- screenshots through the software renderer

using testpixels::Pixel;
using testpixels::pixelAt;

class MenuScreenshot : public ::testing::Test {
 protected:
  static std::string shoot(GD_LangCode lang, bool toast) {
    auto dir = std::filesystem::temp_directory_path() / ("hearts-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(HEARTS_SHOT_DIR);
    std::string file =
        std::string(HEARTS_SHOT_DIR) + "/menu-dialog-" + toString(lang) + (toast ? "-toast" : "") + ".png";
    {
      engine::AppOptions o;
      o.headless = true;
      o.offscreen = true;
      engine::App app(o);
      EXPECT_TRUE(app.init());
      resetUi(dir / "prefs.txt");
      engine::Preferences::instance().setString("defaultSelectedLangCode", toString(lang));
      engine::Preferences::instance().setString("playerName", "Alex Morgan");
      engine::Preferences::instance().setInt("coins", 1000);
      registerIntroScene();
      engine::Scenes::load("IntroScene", true);
      for (int i = 0; i < 200; ++i) app.frame(1.0 / 60);
      if (toast) {
        DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::INVITESENT), 2.0);
      } else {
        DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                        Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL), nullptr);
      }
      for (int i = 0; i < 60; ++i) app.frame(1.0 / 60);
      app.drawFrame();
      EXPECT_TRUE(app.saveScreenshot(file));
      engine::Scenes::reset();
    }
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
    UIServices::reset();
    Game::reset();
    return file;
  }
};

TEST_F(MenuScreenshot, TwoButtonDialogOverTheMenuInEnglishAndGerman) {
  for (GD_LangCode lang : {GD_LangCode::en, GD_LangCode::de}) {
    std::string file = shoot(lang, false);
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr) << file;
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    Pixel card = pixelAt(s, 640 - 300, 360 + 40);  // the dialog card's cream, left of the body text
    EXPECT_GT(card.r, 200);
    EXPECT_GT(card.g, 190);
    Pixel band = pixelAt(s, 640 - 300, 360 - 180);  // the green title band
    EXPECT_LT(band.r, 60);
    EXPECT_GT(band.g, band.r + 30);
    Pixel yes = pixelAt(s, 640 + 145 + 100, 360 + 200 - 54);  // the gold yes button
    EXPECT_GT(yes.r, 180);
    EXPECT_GT(yes.r, yes.b + 80);
    Pixel dimmed = pixelAt(s, 40, 700);  // the table behind, dimmed
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 200);
    SDL_FreeSurface(s);
  }
}

TEST_F(MenuScreenshot, Toast) {
  std::string file = shoot(GD_LangCode::en, true);
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  Pixel pill = pixelAt(s, 640 - 300, 720 - 110);  // the dark pill near the bottom
  EXPECT_LT(pill.r + pill.g + pill.b, 180);
  Pixel accent = pixelAt(s, 640 - 380 + 34, 720 - 110);  // its gold dot
  EXPECT_GT(accent.r, 180);
  SDL_FreeSurface(s);
}

}  // namespace
