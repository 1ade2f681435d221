#pragma once
// The menu's people windows against the real hearts-backend on loopback: other players made
// straight through the service's API, the device's own player signed in through the menu, and
// what the service was asked read back from its request log.
#include <cstdlib>
#include <fstream>
#include <string>

#include "ApiCaller.h"
#include "FacebookDialogBrowser.h"
#include "OnlineShellTest.h"
#include "backend/DesktopFacebookSdk.h"
#include "backend/social/UIFriendsPanel.h"
#include "backend/social/UILeaderboardPanel.h"
#include "backend/social/UILeaderboardPanelScrollView.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"
#include "ui/UIWindow.h"

class PeopleWindowsTest : public OnlineShellTest {
 protected:
  static constexpr const char* kSamToken = "local-test-token-sam-0002";
  static constexpr const char* kSamFacebookId = "100000000000002";

  void SetUp() override {
    OnlineShellTest::SetUp();
    api = std::make_unique<backendtest::ApiCaller>(service->port());
    // Graph is the test service's stand-in, as the skin's Graph address is for a local run.
    setenv("HEARTS_FACEBOOK_GRAPH_URL", base().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("HEARTS_FACEBOOK_GRAPH_URL");
    OnlineShellTest::TearDown();
  }
  static constexpr const char* kAdminKey = "people-windows-admin-key-0123456";
  // The service again on a fresh store, with its admin surface and the test faults open.
  void restartService() {
    service.reset();
    service = std::make_unique<backendtest::BackendProcess>(
        std::vector<std::string>{"--data-dir", dir.file("service2"), "--test-faults"}, dir.path(),
        dir.file("service.log"), std::vector<std::string>{std::string("HEARTS_BACKEND_ADMIN_KEY=") + kAdminKey});
    api = std::make_unique<backendtest::ApiCaller>(service->port());
    setenv("HEARTS_FACEBOOK_GRAPH_URL", base().c_str(), 1);
  }
  backendtest::Reply admin(const std::string& call, const nlohmann::json& body = nlohmann::json::object()) {
    return api->raw("/Admin/" + call, body.dump(), "application/json", {{"X-SecretKey", kAdminKey}});
  }
  // Saves what the window shows through the software renderer, as a player would see it.
  static bool screenshot(engine::App& app, const std::string& file) {
    app.drawFrame();
    return app.saveScreenshot(file);
  }
  // The stand-in's square picture of a Facebook identity.
  std::string graphPicture(const std::string& facebookId, int size = 100) const {
    return base() + "/" + facebookId + "/picture?width=" + std::to_string(size) + "&height=" + std::to_string(size);
  }
  // A player made through the API: its name, picture field and both boards' scores (none below 0).
  std::string player(const nlohmann::json& login, const std::string& name, const std::string& avatar, int global,
                     int weekly) {
    const std::string ticket = login.at("SessionTicket");
    EXPECT_TRUE(api->call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket).ok());
    EXPECT_TRUE(api->call("UpdateAvatarUrl", {{"ImageUrl", avatar}}, ticket).ok());
    nlohmann::json stats = nlohmann::json::array();
    if (global >= 0) stats.push_back({{"StatisticName", "HighScoreLeaderboard"}, {"Value", global}});
    if (weekly >= 0) stats.push_back({{"StatisticName", "WeeklyLeaderboard"}, {"Value", weekly}});
    if (!stats.empty()) {
      EXPECT_TRUE(api->call("UpdatePlayerStatistics", {{"Statistics", stats}}, ticket).ok());
    }
    return login.at("PlayFabId");
  }
  nlohmann::json facebookLogin(const std::string& token) {
    backendtest::Reply r =
        api->call("LoginWithFacebook", {{"TitleId", "HEARTS"},
                                        {"AccessToken", token},
                                        {"CreateAccount", true},
                                        {"InfoRequestParameters", backendtest::ApiCaller::payloadRequest()}});
    EXPECT_TRUE(r.ok()) << r.body.dump();
    return r.ok() ? r.data() : nlohmann::json::object();
  }
  // The device's player, a guest the device remembers, comes to the menu signed in.
  hearts::IntroScreenUIController* signInGuest(const std::string& name, int avatar) {
    hearts::PlayerPreference::setIsLoggedIn(true);
    hearts::PlayerPreference::setLoginType(hearts::LoginType::Guest);
    hearts::PlayerPreference::setPlayerName(name);
    hearts::PlayerPreference::setAvatarIndex(avatar);
    controller = startIntro();
    EXPECT_TRUE(runUntilReal([] { return inMenu() && hearts::PlayFabManager::instance().loggedInToCurrentSession; }));
    run(0.5);
    return controller;
  }
  // The device's player signs in with the Facebook identity named `who` from the login screen.
  hearts::IntroScreenUIController* signInFacebook(const std::string& who) {
    controller = startIntro([this, who] {
      hearts::DesktopFacebookSdk::Config fb;
      fb.appId = "0";
      fb.dialogUrl = base() + "/dialog/oauth";
      fb.graphUrl = base();
      auto sdk = std::make_unique<hearts::DesktopFacebookSdk>(fb);
      sdk->setOpener([who](const std::string& url) {
        EXPECT_EQ(backendtest::FacebookDialogBrowser::follow(url, who).status, 200);
        return true;
      });
      hearts::FacebookManager::instance().setSdk(std::move(sdk));
    });
    run(controller->splashScreenDisplayDuration + 1.2);
    EXPECT_EQ(hearts::Game::uiScreen, hearts::UIScreens::LoginScreen);
    tap(controller->loginLanguageButtons[0]->node());
    tap(controller->loginButtons->find("Facebook"));
    EXPECT_TRUE(runUntilReal([] { return inMenu() && hearts::PlayFabManager::instance().loggedInToCurrentSession; }));
    run(0.5);
    return controller;
  }
  // How many requests for `path` the service has logged so far.
  int served(const std::string& path) const {
    std::ifstream in(dir.file("service.log"));
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("\"path\":\"" + path + "\"") != std::string::npos) ++n;
    return n;
  }
  // The loading screen is up, or still fading out and so still in the way of a tap.
  static bool loading() {
    return hearts::DialogBox::showingLoadingScreen() ||
           hearts::DialogBox::mInst()->messageBox()->loadingScreen->activeSelf();
  }
  static hearts::Dialog* dialog() {
    return hearts::DialogBox::showingDialog() ? hearts::DialogBox::mInst()->messageBox() : nullptr;
  }
  template <class Panel>
  Panel* panelOf(hearts::UIWindows window) {
    return controller->GetWindow(window)->node()->template getComponent<Panel>();
  }

  std::unique_ptr<backendtest::ApiCaller> api;
  hearts::IntroScreenUIController* controller = nullptr;
};
