// Every text the player reads comes from the localisation sheet: a first run walked from the splash
// through the language page and the guest window to the menu, every window and screen of the menu,
// then a real offline table with its HUD through passing, the pause screen and its windows, a
// round's results and the end of the game; in English and in German. See SheetTexts.h for what
// counts as data rather than text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "SheetTexts.h"
#include "ShippedSkins.h"
#include "engine/DataFolder.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroSceneEx.h"
#include "shell/IntroScreenUIController.h"
#include "support/SoundSettings.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/TableScene.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HudScene.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIServices.h"

using namespace hearts;

namespace {

constexpr const char* kPlayer = "Sam";

class SheetTexts : public EngineFixture, public ::testing::WithParamInterface<GD_LangCode> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("hearts-sheet-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataFolder::setPath(dir);
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(dir / "prefs.txt");
    engine::Platform::reset();
    engine::Platform::setForceOffline(true);
    Game::reset();
    UIServices::reset();
    Localization::reset();
    GameSkinData::reset();
    testskins::use("offline");  // the walk below is the offline build's way in
    AdsManager::instance().reset();
    GameManager::reset();
    GameConsts::resetSettings();
    GameConsts::PLAY_MODE = PlayMode::Offline;
    GameConsts::PLAY_TYPE = PlayType::New;
    SoundSettings::setMusicEnabled(true);
    SoundSettings::setSfxEnabled(true);
    engine::Preferences::instance().setInt("coins", 5000);
    registerIntroScene();
    registerHudScene();
    registerTableScene();
  }
  void TearDown() override {
    resetEngine();
    Game::reset();
    UIServices::reset();
    AdsManager::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    engine::Platform::reset();
    std::filesystem::remove_all(dir);
  }

  // Every seen label of the world against the sheet of the current language.
  void check(const std::string& stop) {
    std::vector<std::string> names = {kPlayer};
    names.insert(names.end(), GameConsts::maleNames.begin(), GameConsts::maleNames.end());
    names.insert(names.end(), GameConsts::femaleNames.begin(), GameConsts::femaleNames.end());
    sheettexts::Checker checker(names);
    size_t count = 0;
    for (const std::string& s : sheettexts::strayTexts(engine::World::instance().root(), checker, count))
      stray.push_back(std::string(toString(Localization::CurrentLanguage())) + ", " + stop + ": " + s);
    EXPECT_GT(count, 0u) << stop << ": nothing to read";
    ++stops;
  }

  static IntroScreenUIController* menu() {
    engine::Node* r = engine::Scenes::root("IntroScene");
    return r ? r->getComponentInChildren<IntroScreenUIController>() : nullptr;
  }
  static GameSceneUIController* hud() {
    engine::Node* r = engine::Scenes::root("GameSceneHUD");
    return r ? r->getComponentInChildren<GameSceneUIController>() : nullptr;
  }
  static GameScene* table() { return GameSceneUIController::table(); }
  static void tap(engine::Node* n) {
    engine::Vec2 c = n->worldRect().center();
    engine::Input::pointerDown(c);
    engine::Input::pointerUp(c);
    run(0.3);
  }

  // The first run up to the menu, then the menu's screens and every window it holds.
  void walkTheMenu(GD_LangCode language) {
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    IntroScreenUIController* c = menu();
    ASSERT_NE(c, nullptr);
    run(1.0);
    check("splash");
    run(c->splashScreenDisplayDuration + 1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::LoginScreen);
    check("language page");
    tap(c->loginLanguageButtons[static_cast<size_t>(language)]->node());
    run(1.5);
    ASSERT_EQ(Localization::CurrentLanguage(), language);
    check("guest window");
    c->guestNameInputField->setText(kPlayer);
    c->SubmitUserName();
    run(2.0);
    ASSERT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
    check("menu");

    for (UIWindow* w : std::vector<UIWindow*>(c->windows)) {
      if (w->windowName == UIWindows::DailyRewardWindow)
        c->ShowFreeRewardWindow();
      else
        c->ShowWindow(w->windowName);
      run(1.0);
      ASSERT_TRUE(w->IsActive()) << toString(w->windowName);
      check(toString(w->windowName));
      c->HideWindow(w->windowName);
      run(0.8);
    }
    c->ShowSettingsScreen();
    run(1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
    check("settings");
    c->CloseSettingsScreen();
    run(1.2);
    c->sceneEx->ShowNotEnoughCoins(5000);
    run(0.7);
    check("not enough coins");
    DialogBox::ForceCloseDialogWithCancelCallback();
    run(0.7);
    engine::Input::key(engine::Key::Back);
    run(0.7);
    ASSERT_TRUE(DialogBox::showingDialog());
    check("quit question");
    DialogBox::ForceCloseDialogWithCancelCallback();
    run(0.7);
  }

  // An offline table from the menu's Play: passing by hand, the pause screen and the HUD's windows,
  // then the computer playing on to a round's results and the end of the game.
  void walkTheTable() {
    engine::Random::seed(12);
    GameConsts::mPOFPlayers.set(3);
    ASSERT_NE(menu(), nullptr);
    menu()->sceneEx->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
    frames(2);
    ASSERT_NE(hud(), nullptr);
    ASSERT_TRUE(runUntil([] { return table() && table()->match().phase() == match::Phase::Pass; }, 30));
    run(1.0);
    check("passing");
    hud()->TogglePauseScreen();
    run(1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::PauseScreen);
    check("pause");
    for (UIWindow* w : std::vector<UIWindow*>(hud()->windows)) {
      hud()->ShowWindow(w->windowName);
      run(1.0);
      ASSERT_TRUE(w->IsActive()) << toString(w->windowName);
      check(toString(w->windowName));
      hud()->HideWindow(w->windowName);
      run(0.8);
    }
    hud()->TogglePauseScreen();
    run(1.2);
    table()->findNonPassPlayers();  // the computer passes for the player, and plays on for it
    engine::Time::setTimeScale(20);
    ASSERT_TRUE(runUntil([] { return table()->mPhotonMgr->isShowingResult; }, 6000));
    engine::Time::setTimeScale(1);
    run(1.5);
    check("results");
    bool over = false;
    auto sub = GameScene::onGameOver().subscribe([&] { over = true; });
    engine::Time::setTimeScale(40);
    ASSERT_TRUE(runUntil([&] { return over; }, 100000));
    engine::Time::setTimeScale(1);
    run(2.0);
    check("game over");
    engine::Input::key(engine::Key::Back);
    run(0.7);
    ASSERT_TRUE(DialogBox::showingDialog());
    check("quit question at the table");
  }

  void expectEveryTextFromTheSheet() {
    EXPECT_TRUE(stray.empty()) << [&] {
      std::string all = std::to_string(stray.size()) + " texts not from the sheet:\n";
      for (const auto& s : stray) all += s + "\n";
      return all;
    }();
  }

  std::filesystem::path dir;
  std::vector<std::string> stray;
  int stops = 0;
};

TEST_P(SheetTexts, EveryTextOfTheMenuAndTheTable) {
  walkTheMenu(GetParam());
  walkTheTable();
  expectEveryTextFromTheSheet();
  EXPECT_GE(stops, 30);
}

INSTANTIATE_TEST_SUITE_P(Languages, SheetTexts, ::testing::Values(GD_LangCode::en, GD_LangCode::de),
                         [](const auto& info) { return std::string(toString(info.param)); });

// The allow rule itself: sheet texts, their glue and data pass; a word written in the code does not.
TEST(SheetTextRule, WhatPassesAndWhatDoesNot) {
  std::string error;
  ASSERT_TRUE(Localization::LoadSheet(
      R"({"strings": {"LEVEL": {"en": "Level", "de": "Stufe"}, "PASS": {"en": "Pass", "de": "Weitergeben"},
          "LEFT": {"en": "Left", "de": "Links"}, "MINCOINSREQ": {"en": "Need <b>more</b>"}}})",
      error));
  Localization::SetLanguage(GD_LangCode::de);
  sheettexts::Checker checker({"Sam"});
  struct Case {
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"Weitergeben", true},
      {"WEITERGEBEN", true},                         // a title, upper-cased
      {"Stufe: 12", true},                           // a sheet text with a number
      {"Weitergeben: Links", true},                  // two sheet texts glued
      {"Need <b>more</b> <size=40>5</size>", true},  // English stands in; tags are not words
      {"1000", true},
      {"-100", true},
      {"\xE2\x99\xA0 \xC3\x97 12.50%", true},  // suits, signs, numbers
      {"Sam", true},
      {"Q", true},
      {"Pass", false},    // the English word on a German screen
      {"Stufen", false},  // a sheet text inside a longer word
      {"V 0.1.0", false},
      {"Pass three cards", false},
      {"Über", false},  // a word in Latin-1 letters
  };
  for (const Case& c : cases) EXPECT_EQ(checker.unexplained(c.text).empty(), c.passes) << c.text;
  Localization::reset();
  engine::Preferences::instance().reset();
}

}  // namespace
