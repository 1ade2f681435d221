// The online build's way in against the real hearts-backend on loopback: the first run's language,
// the login screen, a guest with a name and a picture, the splash while the device signs in, and the
// menu with the backend's balance; then a second start that signs in by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "OnlineShellTest.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "promo/AdsManager.h"
#include "shell/IntroSceneEx.h"
#include "ui/DialogBox.h"
#include "ui/Localization.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIWindow.h"

using namespace hearts;

namespace {

class OnlineLogin : public OnlineShellTest {
 protected:
  IntroScreenUIController* start() { return startIntro(); }
  static bool runToMenu(double seconds = 20, bool* sawLogin = nullptr) {
    bool done = runUntilReal(
        [sawLogin] {
          if (sawLogin) *sawLogin |= Game::uiScreen == UIScreens::LoginScreen;
          return inMenu();
        },
        seconds);
    run(0.5);
    return done && inMenu();
  }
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
  // The splash tells what the sign-in is doing while the player waits.
  std::vector<std::string> statuses;
  ASSERT_TRUE(runUntilReal([&] {
    const std::string& text = c->splashScreenStatusLabel->text();
    if (!text.empty() && (statuses.empty() || statuses.back() != text)) statuses.push_back(text);
    return inMenu();
  })) << "the menu follows the sign-in";
  EXPECT_EQ(statuses, (std::vector<std::string>{Game::GetLocTxt(LKeys::LOGGINGIN) + "...",
                                                Game::GetLocTxt(LKeys::FETCHINGUSERDATA)}));
  run(0.5);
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

TEST_F(OnlineLogin, LogoutLeadsToTheLoginScreenAndTheNextLoginBackToTheMenu) {
  PlayerPreference::setIsLoggedIn(true);
  PlayerPreference::setLoginType(LoginType::Guest);
  IntroScreenUIController* c = start();
  ASSERT_TRUE(runToMenu()) << "a remembered login";
  const std::string id = PlayerProfile::playFabID;
  const int sent = PlayFabManager::instance().requestsSent();
  c->LogOutFromPlayfab();
  run(0.6);
  ASSERT_TRUE(DialogBox::showingDialog());
  DialogBox::mInst()->messageBox()->OnButtonYes();
  run(1.5);
  EXPECT_EQ(Game::uiScreen, UIScreens::LoginScreen);
  EXPECT_FALSE(PlayerPreference::isLoggedIn()) << "the next start asks again";
  EXPECT_EQ(PlayFabManager::instance().requestsSent(), sent) << "logging out asks the backend nothing";
  // The same device signs in again from the login screen and comes back to its own account.
  tap(c->loginButtons->find("Guest"));
  run(1.0);
  c->guestNameInputField->setText("Back Again");
  c->SelectAvatar(1);
  c->SubmitUserName();
  ASSERT_TRUE(runToMenu()) << "the login's set-up opens the menu";
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerProfile::playFabID, id);
  EXPECT_EQ(PlayerProfile::playerName(), "Back Again");
}

// A device that never signed in and cannot: without a network nothing is sent and the game ends
// after saying so; with the service down it says the connection failed and offers the login again.
TEST_F(OnlineLogin, AFirstLoginWithoutANetworkOrAServiceSaysWhy) {
  struct Case {
    const char* why;
    bool offline;
    LKeys body;
    bool quits;
  } cases[] = {
      {"no network", true, LKeys::CHECKCONNECTION, true},
      {"the service is down", false, LKeys::CONNECTFAILED, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);  // the one that is asked to quit
    ASSERT_TRUE(app.init());
    newDevice(k.why);
    if (!k.offline) service->stop();
    IntroScreenUIController* c = start();
    run(c->splashScreenDisplayDuration + 1.2);
    tap(c->loginLanguageButtons[0]->node());
    engine::Platform::setForceOffline(k.offline);
    tap(c->loginButtons->find("Guest"));
    run(1.0);
    if (!k.offline) {
      c->guestNameInputField->setText("Nora Quinn");
      c->SelectAvatar(2);
      c->SubmitUserName();
    }
    ASSERT_TRUE(runUntilReal([] { return DialogBox::showingDialog(); }));
    Dialog* d = DialogBox::mInst()->messageBox();
    EXPECT_EQ(d->body->text(), Game::GetLocTxt(k.body));
    EXPECT_EQ(PlayFabManager::instance().requestsSent(), k.offline ? 0 : 1);
    EXPECT_FALSE(PlayFabManager::instance().loggedInToCurrentSession);
    EXPECT_FALSE(PlayerPreference::isLoggedIn());
    run(0.6);
    d->OnButtonYes();
    run(1.5);
    EXPECT_EQ(app.quitting(), k.quits);
    if (!k.quits) EXPECT_EQ(Game::uiScreen, UIScreens::LoginScreen) << "the login is offered again";
    engine::Platform::setForceOffline(false);
    engine::Scenes::reset();
  }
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

// The online way in, drawn: the login screen, the menu after a guest login, its news and the
// statistics panel with the rank, saved beside the other screenshots of the menu for a person to
// look at.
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
  c->ShowTitleNewsWindow();
  frame(60);
  engine::WebRequests::instance().drain(10);
  frame(30);
  app.drawFrame();
  EXPECT_TRUE(app.saveScreenshot(shots + "/online-news.png"));
  c->HideWindow(UIWindows::TitleNewsWindow);
  frame(45);
  // Three games won elsewhere put the player on the leaderboard, where the panel finds the rank.
  PlayFabManager::instance().client().updatePlayerStatistic("HighScoreLeaderboard", 3, [](const BackendResult&) {});
  engine::WebRequests::instance().drain(10);
  c->ShowPlayerProfileWindow();
  frame(90);
  engine::WebRequests::instance().drain(10);
  frame(30);
  app.drawFrame();
  EXPECT_TRUE(app.saveScreenshot(shots + "/online-stats.png"));
  engine::Scenes::reset();
}
