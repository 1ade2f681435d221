/*
 * Gives each test a clean offline game with its own data folder and a known balance, then drives
 * the table and its HUD through simulated time and input. SetUp leaves no table loaded: a test
 * first adjusts the settings it cares about, such as the stake or the play type, and then calls
 * open(). From there it advances frames and reads state through the lookups, which search again on
 * each call and so stay usable across a scene change.
 */
#pragma once
// The real table scene with its HUD scene beside it, headless, as the app loads them; the intro
// scene is a bare placeholder to leave to.
#include <filesystem>
#include <functional>
#include <string>

#include "EngineFixture.h"
#include "ShippedSkins.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/DataFolder.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scenes.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "support/SoundSettings.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/TableScene.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HudScene.h"
#include "ui/Dialog.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIServices.h"

class HudFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The test's name is part of the path, so differently named tests do not share saved files.
    dir = std::filesystem::temp_directory_path() /
          ("hearts-hud-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before TearDown may have left its files here, and a saved balance or game
    // would leak into this one.
    std::filesystem::remove_all(dir);
    engine::DataFolder::setPath(dir);
    engine::Preferences::instance().reset();
    engine::Platform::setForceOffline(true);
    hearts::Game::reset();
    hearts::UIServices::reset();
    hearts::Localization::reset();
    hearts::GameSkinData::reset();
    testskins::use(skin_);
    hearts::AdsManager::instance().reset();
    hearts::GameConsts::resetSettings();
    hearts::GameConsts::PLAY_MODE = hearts::PlayMode::Offline;
    hearts::GameConsts::PLAY_TYPE = hearts::PlayType::New;
    hearts::SoundSettings::setMusicEnabled(true);
    hearts::SoundSettings::setSfxEnabled(true);
    // Tests count from this balance: a stake of 500 leaves 500, and a stake of 100 leaves 900.
    hearts::PlayerPreference::setCoins(1000);
    hearts::registerTableScene();
    hearts::registerHudScene();
    // An empty scene is enough for a test to see that quitting made it the active one.
    engine::Scenes::registerScene("IntroScene", [](engine::Node&) {});
  }
  void TearDown() override {
    resetEngine();
    seatsBuilt.reset();
    hearts::Game::reset();
    hearts::UIServices::reset();
    hearts::AdsManager::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    engine::Platform::reset();
    std::filesystem::remove_all(dir);
  }
  // Loads the table as the app does; the computer plays seat 0 too when `allComputer`.
  void open(int seats, unsigned seed, bool allComputer = true) {
    engine::Random::seed(seed);
    hearts::GameConsts::NUM_OF_PLAYERS = seats;
    // Subscribed before the load so that seat 0 has its driver as soon as the seats are built.
    seatsBuilt = hearts::GameScene::onSeatsBuilt().subscribe([allComputer](hearts::GameScene& g) {
      if (allComputer) g.setDriver(0, hearts::SeatDriver::computer());
    });
    ASSERT_TRUE(engine::Scenes::load("GameScene", true));
    frames(2);
    ASSERT_NE(hud(), nullptr);
    ASSERT_NE(game(), nullptr);
  }
  static hearts::GameSceneUIController* hud() {
    engine::Node* r = engine::Scenes::root("GameSceneHUD");
    return r ? r->getComponentInChildren<hearts::GameSceneUIController>() : nullptr;
  }
  static hearts::GameScene* game() { return hearts::GameSceneUIController::table(); }
  static hearts::Dialog* dialog() {
    return hearts::DialogBox::mInst() ? hearts::DialogBox::mInst()->messageBox() : nullptr;
  }
  // A whole round of the HUD's flows takes longer than the engine's default budget.
  static bool runUntil(const std::function<bool()>& done, double seconds = 120) {
    return EngineFixture::runUntil(done, seconds);
  }
  // Presses and releases at the node's centre, then lets 0.3 seconds pass for the tap to take
  // effect; the node must not be null.
  void tap(engine::Node* n) {
    engine::Vec2 c = n->worldRect().center();
    engine::Input::pointerDown(c);
    engine::Input::pointerUp(c);
    run(0.3);
  }
  static void back() { engine::Input::key(engine::Key::Back); }
  // False, not a crash, while no table is loaded, so it can be polled across a scene change.
  bool resultsUp() { return game() && game()->mPhotonMgr->isShowingResult; }
  engine::Event<hearts::GameScene&>::Subscription seatsBuilt;

  std::filesystem::path dir;
  std::string skin_ = "offline";  // the shipped skin the test runs in; a test of every skin sets it
};
