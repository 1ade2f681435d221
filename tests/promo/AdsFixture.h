#pragma once
// The advert controller over the shipped house adverts, in a clean engine: the offline skin, a
// preference file of the test's own, and helpers that let the file transfers finish and that set
// which networks fail to load.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ShellReset.h"
#include "engine/WebRequests.h"
#include "promo/AdsManager.h"
#include "promo/HouseAdNetwork.h"
#include "promo/HouseAdOverlay.h"

class AdsFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ::unsetenv(hearts::HouseAdNetwork::kFailVariable);
    dir_ = std::filesystem::temp_directory_path() / ("hearts-ads-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    resetUi(dir_ / "prefs.txt");
    hearts::UIServices::setLogSink([this](const std::string& l) { log.push_back(l); });
    hearts::AdsManager::Install();
  }
  void TearDown() override {
    ads().reset();
    ::unsetenv(hearts::HouseAdNetwork::kFailVariable);
    EngineFixture::TearDown();
    hearts::UIServices::reset();
    hearts::PlayFabManager::instance().reset();
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir_);
  }
  static hearts::AdsManager& ads() { return hearts::AdsManager::instance(); }
  // Makes the networks named ("admob", "video", "all") fail to load, before they are made.
  static void failing(const std::string& names) {
    if (names.empty())
      ::unsetenv(hearts::HouseAdNetwork::kFailVariable);
    else
      ::setenv(hearts::HouseAdNetwork::kFailVariable, names.c_str(), 1);
  }
  // Lets every transfer finish and its callbacks run; bounded in real seconds.
  static void settle() {
    for (int i = 0; i < 20; ++i) {
      engine::WebRequests::instance().drain(5);
      frames(2);
      if (engine::WebRequests::instance().pending() == 0) return;
    }
  }
  static void start() {
    ads().StartAdManager();
    settle();
  }
  static hearts::HouseAdOverlay* overlay() { return hearts::HouseAdOverlay::current(); }
  static bool fullScreen() { return overlay() && overlay()->fullScreenShowing(); }
  // Which network shows a full-screen advert now: "admob", "video" or "".
  static std::string showing() {
    auto& a = ads();
    for (const char* s : {hearts::AdsManager::kInterstitialSlot, hearts::AdsManager::kExitInterstitialSlot,
                          hearts::AdsManager::kRewardSlot})
      if (a.admob().IsShowing(s)) return "admob";
    for (const char* s : {hearts::AdsManager::kVideoPlacement, hearts::AdsManager::kRewardedVideoPlacement})
      if (a.videoNetwork().IsShowing(s)) return "video";
    return "";
  }
  static void closeAdvert() {
    ASSERT_NE(overlay(), nullptr);
    overlay()->closeFullScreen();
    frames(1);
  }
  bool logged(const std::string& text) const {
    for (auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log;
  std::filesystem::path dir_;
};
