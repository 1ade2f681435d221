// The online build's way in against the real hearts-backend on loopback: the first run's language,
// the login screen, a guest with a name and a picture, the splash while the device signs in, and the
// menu with the backend's balance; then a second start that signs in by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "BackendProcess.h"
#include "EngineFixture.h"
#include "ShellReset.h"
#include "TempDir.h"
#include "backend/BackendClient.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/DataFolder.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"
#include "promo/AdsManager.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroSceneEx.h"
#include "shell/IntroScreenUIController.h"
#include "table/hud/HudScene.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIServices.h"
#include "ui/UIWindow.h"

using namespace hearts;
using backendtest::BackendProcess;
using backendtest::TempDir;

namespace {

// The shipped skin, in its online build mode.
void useOnlineSkin() {
  std::ifstream in(engine::Renderer::assetPath(GameSkinData::kSkinPath));
  std::stringstream text;
  text << in.rdbuf();
  std::string skin = text.str();
  const std::string offline = "\"gameMode\": \"Offline\"";
  ASSERT_NE(skin.find(offline), std::string::npos);
  skin.replace(skin.find(offline), offline.size(), "\"gameMode\": \"Online\"");
  std::string error;
  ASSERT_TRUE(GameSkinData::loadFromText(skin, "online skin", error)) << error;
}

class OnlineLogin : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::WebRequests::instance().reset();
    engine::DataFolder::setPath(dir.file("device"));
    resetUi(engine::DataFolder::path() / engine::Preferences::kFileName);
    PlayerProfile::reset();
    PlayFabManager::instance().reset();
    GameManager::reset();
    PlayerPreference::SetupGamePreferenceOnFirstLaunch();
    useOnlineSkin();
    service = std::make_unique<BackendProcess>(std::vector<std::string>{"--data-dir", dir.file("service")}, dir.path(),
                                               dir.file("service.log"));
    registerIntroScene();
    registerHudScene();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    PlayFabManager::instance().reset();
    PlayerProfile::reset();
    engine::WebRequests::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    GameSkinData::reset();
    UIServices::reset();
    Game::reset();
  }
  // Starts the app's menu scene, as a new process would, talking to the test's service.
  IntroScreenUIController* start() {
    engine::Scenes::reset();
    Game::reset();
    UIServices::reset();
    PlayerProfile::reset();
    PlayFabManager::instance().reset();
    BackendConfig config;
    config.baseUrl = "http://127.0.0.1:" + std::to_string(service->port());
    PlayFabManager::instance().setClient(std::make_unique<BackendClient>(config));
    EXPECT_TRUE(engine::Scenes::load("IntroScene", true));
    auto* c = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    return c;
  }
  void tap(engine::Node* n) {
    engine::Vec2 c = n->worldRect().center();
    engine::Input::pointerDown(c);
    engine::Input::pointerUp(c);
    run(0.3);
  }
  static bool inMenu() { return Game::uiScreen == UIScreens::MainMenuScreen && !Game::tweeningUI; }
  // Frames run while the service answers in real time, so the wait is bounded in real seconds.
  static bool runToMenu(double seconds = 20, bool* sawLogin = nullptr) {
    const double until = engine::Time::realNow() + seconds;
    while (!inMenu() && engine::Time::realNow() < until) {
      frames(1);
      if (sawLogin) *sawLogin |= Game::uiScreen == UIScreens::LoginScreen;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run(0.5);
    return inMenu();
  }

  TempDir dir;
  std::unique_ptr<BackendProcess> service;
};

}  // namespace

TEST_F(OnlineLogin, AFirstRunSignsInAsAGuestAndTheNextStartSignsInByItself) {
  IntroScreenUIController* c = start();
  ASSERT_NE(c, nullptr);
  run(c->splashScreenDisplayDuration + 1.2);
  ASSERT_EQ(Game::uiScreen, UIScreens::LoginScreen);
  EXPECT_FALSE(c->loginButtons->activeInHierarchy()) << "the language first";
  tap(c->loginLanguageButtons[0]->node());
  ASSERT_TRUE(c->loginButtons->activeInHierarchy()) << "then the ways in";
  EXPECT_TRUE(c->loginButtons->find("Facebook")->activeSelf()) << "an online build offers Facebook";
  tap(c->loginButtons->find("Guest"));
  run(1.0);
  ASSERT_TRUE(c->GetWindow(UIWindows::GuestLoginWindow)->IsActive());
  c->guestNameInputField->setText("  Nora   Quinn ");
  c->SelectAvatar(4);
  c->SubmitUserName();
  ASSERT_TRUE(runToMenu()) << "the menu follows the sign-in";
  PlayFabManager& backend = PlayFabManager::instance();
  EXPECT_TRUE(backend.loggedInToCurrentSession);
  EXPECT_TRUE(backend.isNewAccount);
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000) << "the backend's start balance";
  EXPECT_EQ(c->mainMenuCoinsLabel->text(), "1000");
  EXPECT_EQ(PlayerProfile::playerName(), "Nora Quinn");
  // The online build shows more of the menu's buttons; their row still fits the screen.
  std::vector<engine::Rect> buttons;
  for (auto& b : c->moreButtonsRow->children())
    if (b->activeSelf()) buttons.push_back(b->worldRect());
  EXPECT_EQ(buttons.size(), 7u);
  const engine::Vec2 screen = engine::App::screenSize();
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_GE(buttons[i].x, 0);
    EXPECT_LE(buttons[i].x + buttons[i].w, screen.x) << "button " << i << " runs off the screen";
    if (i > 0)
      EXPECT_LE(buttons[i - 1].x + buttons[i - 1].w, buttons[i].x + 0.5f) << "buttons " << i - 1 << " and " << i;
  }
  engine::WebRequests::instance().drain(10);  // the login's writes land
  // The news window shows the title's latest item.
  c->ShowTitleNewsWindow();
  run(1.0);
  engine::WebRequests::instance().drain(10);
  run(0.2);
  EXPECT_EQ(c->titleNewsTitleText->text(), "Welcome to Hearts");
  EXPECT_NE(c->titleNewsBodyText->text().find("private table"), std::string::npos) << c->titleNewsBodyText->text();
  EXPECT_FALSE(DialogBox::showingDialog());
  c->HideWindow(UIWindows::TitleNewsWindow);
  run(0.6);

  // The service holds the name and the picture the player chose.
  std::optional<BackendResult> account;
  backend.client().getAccountInfo("", [&](const BackendResult& r) { account = r; });
  engine::WebRequests::instance().drain(10);
  ASSERT_TRUE(account && account->ok);
  EXPECT_EQ(account->data["AccountInfo"]["TitleInfo"]["DisplayName"], "Nora Quinn");
  EXPECT_EQ(account->data["AccountInfo"]["TitleInfo"]["AvatarUrl"], "4");
  const std::string id = PlayerProfile::playFabID;
  // Three games won, as another device of this account would have left them.
  bool wrote = false;
  backend.client().updateUserData({{"gamesWon", "3"}}, false, [&](const BackendResult& r) { wrote = r.ok; });
  backend.client().updatePlayerStatistic("HighScoreLeaderboard", 3, [](const BackendResult&) {});
  engine::WebRequests::instance().drain(10);
  ASSERT_TRUE(wrote);

  // A second start: the remembered login runs from the splash, with no login screen.
  c = start();
  bool sawLogin = false;
  EXPECT_TRUE(runToMenu(20, &sawLogin));
  EXPECT_FALSE(sawLogin);
  EXPECT_TRUE(PlayFabManager::instance().loggedInToCurrentSession);
  EXPECT_FALSE(PlayFabManager::instance().isNewAccount);
  EXPECT_EQ(PlayerProfile::playFabID, id);
  EXPECT_EQ(PlayerProfile::playerName(), "Nora Quinn");
  EXPECT_EQ(PlayerProfile::gamesWon(), 3) << "the account's games won, loaded at sign-in";
  // The statistics panel asks the backend for the rank.
  c->ShowPlayerProfileWindow();
  run(1.0);  // the window slides in, then fills its panel
  engine::WebRequests::instance().drain(10);
  run(0.2);
  EXPECT_EQ(c->sceneEx->mLeaderboardRankText->text(), "#1");
  EXPECT_EQ(c->sceneEx->mGameWonText->text(), "3");

  // The profile editor's name and picture go to the backend, where other players read them.
  c->ShowUpdateProfileWindow();
  run(1.5);
  c->updateGuestNameInputField->setText("Nora Q");
  c->SelectUpdateAvatar(7);
  c->SubmitUpdateUserName();
  engine::WebRequests::instance().drain(10);
  std::optional<BackendResult> edited;
  PlayFabManager::instance().client().getAccountInfo("", [&](const BackendResult& r) { edited = r; });
  engine::WebRequests::instance().drain(10);
  ASSERT_TRUE(edited && edited->ok);
  EXPECT_EQ(edited->data["AccountInfo"]["TitleInfo"]["DisplayName"], "Nora Q");
  EXPECT_EQ(edited->data["AccountInfo"]["TitleInfo"]["AvatarUrl"], "7");
  EXPECT_EQ(PlayerProfile::playerName(), "Nora Q");
}

TEST_F(OnlineLogin, ARememberedLoginThatFailsReachesTheMenuWithTheLocalProfile) {
  PlayerPreference::setIsLoggedIn(true);
  PlayerPreference::setLoginType(LoginType::Guest);
  PlayerPreference::setCoins(640);
  service->stop();  // nobody answers
  IntroScreenUIController* c = start();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(runToMenu(30));
  EXPECT_FALSE(PlayFabManager::instance().loggedInToCurrentSession);
  EXPECT_EQ(PlayerPreference::coins(), 640);
  EXPECT_EQ(c->mainMenuCoinsLabel->text(), "640");
}

// The online way in, drawn: the login screen, the menu after a guest login and the statistics panel,
// saved beside the other screenshots of the menu for a person to look at.
TEST_F(OnlineLogin, ScreenshotsOfTheLoginTheMenuAndTheStatistics) {
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  const std::string shots = HEARTS_SHOT_DIR;
  engine::AppOptions o;
  o.headless = true;
  o.offscreen = true;
  engine::App app(o);
  ASSERT_TRUE(app.init());
  IntroScreenUIController* c = start();
  ASSERT_NE(c, nullptr);
  auto frame = [&](int n) {
    for (int i = 0; i < n; ++i) {
      app.frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  frame(static_cast<int>((c->splashScreenDisplayDuration + 1.5) * 60));
  tap(c->loginLanguageButtons[0]->node());
  frame(60);
  app.drawFrame();
  EXPECT_TRUE(app.saveScreenshot(shots + "/online-login.png"));
  tap(c->loginButtons->find("Guest"));
  frame(60);
  c->guestNameInputField->setText("Nora Quinn");
  c->SelectAvatar(4);
  c->SubmitUserName();
  for (int i = 0; i < 2000 && !inMenu(); ++i) frame(1);
  frame(90);
  ASSERT_TRUE(inMenu());
  app.drawFrame();
  EXPECT_TRUE(app.saveScreenshot(shots + "/online-menu.png"));
  c->ShowPlayerProfileWindow();
  frame(90);
  engine::WebRequests::instance().drain(10);
  frame(30);
  app.drawFrame();
  EXPECT_TRUE(app.saveScreenshot(shots + "/online-stats.png"));
  engine::Scenes::reset();
}
