#pragma once
// The engine fixture plus a fresh interface state: the real skin file (its offline skin) and
// localisation sheet, preferences in a temporary file, the advert stub installed, and a log that tests
// can read.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ShippedSkins.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Renderer.h"
#include "promo/AdsManager.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIServices.h"

class UIFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("hearts-ui-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(dir_ / "preferences.txt");
    engine::Platform::reset();
    hearts::Game::reset();
    hearts::UIServices::reset();
    hearts::UIServices::setLogSink([this](const std::string& l) { log.push_back(l); });
    hearts::AdsManager::instance().reset();
    hearts::AdsManager::Install();
    hearts::Localization::reset();
    ASSERT_TRUE(hearts::Localization::Init()) << hearts::Localization::lastError();
    hearts::GameSkinData::reset();
    testskins::use(skin_);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    hearts::UIServices::reset();
    hearts::Game::reset();
    hearts::Localization::reset();
    engine::Preferences::instance().reset();
    engine::Platform::reset();
    std::filesystem::remove_all(dir_);
  }
  bool logged(const std::string& text) const {
    for (auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log;
  std::filesystem::path dir_;
  std::string skin_ = "offline";  // the shipped skin the test runs in; a test of every skin sets it
};
