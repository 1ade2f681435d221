#pragma once
// The menu scene of the online build against the real hearts-backend on loopback: a fresh device,
// a new process's start of the scene talking to the test's service, taps, and waits bounded in real
// seconds while the service answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "BackendProcess.h"
#include "EngineFixture.h"
#include "ShellReset.h"
#include "TempDir.h"
#include "backend/BackendClient.h"
#include "backend/FacebookManager.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/DataFolder.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/WebRequests.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "table/hud/HudScene.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

class OnlineShellTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    newDevice("device");
    service = std::make_unique<backendtest::BackendProcess>(std::vector<std::string>{"--data-dir", dir.file("service")},
                                                            dir.path(), dir.file("service.log"));
    hearts::registerIntroScene();
    hearts::registerHudScene();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    hearts::FacebookManager::instance().reset();
    hearts::PlayFabManager::instance().reset();
    hearts::PlayerProfile::reset();
    engine::WebRequests::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    hearts::GameSkinData::reset();
    hearts::UIServices::reset();
    hearts::Game::reset();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(service->port()); }
  // A fresh device of the online build, as a first run of the game on another machine.
  void newDevice(const std::string& name) {
    engine::WebRequests::instance().reset();
    engine::DataFolder::setPath(dir.file(name));
    resetUi(engine::DataFolder::path() / engine::Preferences::kFileName, "online");
    hearts::PlayerProfile::reset();
    hearts::GameManager::reset();
    hearts::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  }
  // Starts the menu scene as a new process would, its backend calls going to the test's service;
  // `beforeLoad` sets up what else the process would have (a log sink, a Facebook SDK).
  hearts::IntroScreenUIController* startIntro(const std::function<void()>& beforeLoad = nullptr) {
    engine::Scenes::reset();
    hearts::Game::reset();
    hearts::UIServices::reset();
    hearts::PlayerProfile::reset();
    hearts::PlayFabManager::instance().reset();
    hearts::FacebookManager::instance().reset();
    hearts::BackendConfig config;
    config.baseUrl = base();
    hearts::PlayFabManager::instance().setClient(std::make_unique<hearts::BackendClient>(config));
    if (beforeLoad) beforeLoad();
    EXPECT_TRUE(engine::Scenes::load("IntroScene", true));
    return engine::Scenes::root("IntroScene")->getComponentInChildren<hearts::IntroScreenUIController>();
  }
  void tap(engine::Node* n) {
    engine::Vec2 c = n->worldRect().center();
    engine::Input::pointerDown(c);
    engine::Input::pointerUp(c);
    run(0.3);
  }
  static bool inMenu() {
    return hearts::Game::uiScreen == hearts::UIScreens::MainMenuScreen && !hearts::Game::tweeningUI;
  }
  // Frames while the service answers in real time, so the wait is bounded in real seconds.
  static bool runUntilReal(const std::function<bool()>& done, double seconds = 20) {
    const double until = engine::Time::realNow() + seconds;
    while (!done() && engine::Time::realNow() < until) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  backendtest::TempDir dir;
  std::unique_ptr<backendtest::BackendProcess> service;
};
