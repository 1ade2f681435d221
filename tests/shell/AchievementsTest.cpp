// Achievements in the online build against the real hearts-backend on loopback: each kind advanced
// by the event of the game that counts it, the Facebook sign-in that completes one and pays once,
// progress that a later run of the device finds again, and the window that shows it.
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "FacebookDialogBrowser.h"
#include "OnlineShellTest.h"
#include "backend/AchievementsHandler.h"
#include "backend/DesktopFacebookSdk.h"
#include "backend/PlayerLevels.h"
#include "backend/social/UIAchievementItem.h"
#include "backend/social/UIAchievementsScrollView.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "shell/VersionGate.h"
#include "game/GameConsts.h"
#include "table/GameScene.h"
#include "table/TableScene.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"
#include "ui/UIWindow.h"

using namespace hearts;

namespace {

// The levels and the achievements handler are shared by the whole process, so they are reset on
// both sides of each test; otherwise progress would leak into the next one.
class Achievements : public OnlineShellTest {
 protected:
  void SetUp() override {
    OnlineShellTest::SetUp();
    PlayerLevels::reset();
    AchievementsHandler::instance().reset();
  }
  void TearDown() override {
    AchievementsHandler::instance().reset();
    PlayerLevels::reset();
    OnlineShellTest::TearDown();
  }
  static AchievementsHandler& handler() { return AchievementsHandler::instance(); }
  // A first run: the language, then a guest with a name, to the menu.
  void signInAsGuest(IntroScreenUIController* c, const std::function<void()>& frame) {
    // Lets the splash run out with 1.2 seconds to spare, at 60 frames a second: a splash of 3
    // seconds takes 252 frames.
    for (int i = 0; i < static_cast<int>((c->splashScreenDisplayDuration + 1.2) * 60); ++i) frame();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Game::uiScreen, UIScreens::LoginScreen);
    tap(c->loginLanguageButtons[0]->node());
    tap(c->loginButtons->find("Guest"));
    for (int i = 0; i < 60; ++i) frame();
    c->guestNameInputField->setText("Nora Quinn");
    c->SubmitUserName();
    // The limit is in real time, because the service answers by the wall clock while game time
    // moves by frames.
    const double until = engine::Time::realNow() + 20;
    while (!inMenu() && engine::Time::realNow() < until) frame();
    ASSERT_TRUE(inMenu());
    for (int i = 0; i < 30; ++i) frame();
  }
  void signInAsGuest(IntroScreenUIController* c) {
    // The short sleep gives the service real time to answer between frames that would otherwise
    // race ahead.
    signInAsGuest(c, [] {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  // The achievements as the service holds them, once the pending save has gone.
  std::map<std::string, hearts::AchievementData> stored() {
    // Game time has to pass before the delayed save is sent; the drain then waits for it, so the
    // read below cannot overtake the write.
    run(0.6);
    engine::WebRequests::instance().drain(10);
    std::optional<BackendResult> got;
    // The reply is written into a local, so the second drain has to deliver it before the function
    // goes on.
    PlayFabManager::instance().client().getUserData("", {"achievements"}, [&](const BackendResult& r) { got = r; });
    engine::WebRequests::instance().drain(10);
    std::map<std::string, hearts::AchievementData> out;
    // A failed read and an account without saved achievements both give an empty map. Callers that
    // must tell a missing entry from a default one check count() first.
    if (!got || !got->ok || !got->data["Data"].contains("achievements")) return out;
    std::string error;
    // The value is itself JSON text. If it does not parse, the test is marked failed with the
    // reason and the map stays empty.
    auto data = AchievementsData::fromJson(got->data["Data"]["achievements"]["Value"], error);
    EXPECT_TRUE(data) << error;
    if (data)
      for (const auto& a : data->achievements) out[a.achievementID] = a;
    return out;
  }
  // Taken from the definition, so expected balances follow the configured rewards. The id must be
  // a defined one.
  static int reward(const char* id) { return handler().definition(id)->completionReward; }
};

}  // namespace

// The cases run in order on one account and build on each other: XP goes 100, 200, 1250, 1350,
// 2050. Moving or dropping a case changes what the later ones must expect.
TEST_F(Achievements, EachKindIsAdvancedByTheEventThatCountsIt) {
  engine::Platform::setHeadless(true);  // the store and the Facebook page open no browser here
  IntroScreenUIController* c = startIntro();
  ASSERT_NE(c, nullptr);
  signInAsGuest(c);
  ASSERT_TRUE(handler().progressLoaded());
  // The XP and level steps below are counted from zero.
  ASSERT_EQ(PlayerProfile::playerXP(), 0);
  // A table of the same process, whose own bookkeeping reports the games and the wins.
  GameScene* table = nullptr;
  // The actions are created before the table exists, so they hold the address of this pointer. The
  // first case fills it in and the later ones read it.
  GameScene** tableOut = &table;

  struct Case {
    const char* event;
    std::function<void()> act;
    std::map<std::string, int> steps;  // what the service holds afterwards
    // The exact ids in the order they complete; an empty list means that nothing may complete.
    std::vector<std::string> completes;
    bool takesStake = false;  // the table takes its stake with the game it counts
  } cases[] = {
      // 100 XP for the game: from level 0 to 1, which the level bar takes as its starting point.
      {"a new game dealt at a table",
       [this, tableOut] {
         // An ASSERT in an action leaves only that action; the checks after it still run.
         GameConsts::PLAY_TYPE = PlayType::New;
         const int played = PlayerProfile::gamesPlayed();
         *tableOut = buildTable(root());
         ASSERT_TRUE(runUntil([played] { return PlayerProfile::gamesPlayed() == played + 1; }, 10));
       },
       {{"play1game", 1}, {"play25games", 1}, {"play50games", 1}, {"score2000xp", 100}, {"completelevel2", 0}},
       {"play1game"},
       true},
      // 200 XP: level 2, the first level-up.
      {"a rematch at that table",
       [tableOut] { (*tableOut)->TriggerPlayGameAchievements(); },
       {{"play1game", 1}, {"play25games", 2}, {"score10000xp", 200}, {"completelevel2", 1}},
       {}},
      {"a match won",
       [tableOut] { (*tableOut)->updateWinAchievements(); },
       {{"win1game", 1}, {"win5games", 1}, {"win10games", 1}, {"win20games", 1}},
       {"win1game"}},
      // 1250 XP is level 8: six levels at once are one level-up.
      {"XP gained over several levels",
       [] { PlayerProfile::UpdatePlayerXP(1050, true); },
       {{"score2000xp", 1250}, {"score5000xp", 1250}, {"completelevel2", 2}, {"completelevel5", 2}},
       {"completelevel2"}},
      {"one more level",
       [] { PlayerProfile::UpdatePlayerXP(100, true); },
       {{"score2000xp", 1350}, {"completelevel2", 2}, {"completelevel10", 3}},
       {}},
      // Stepping over the target without landing on it.
      {"XP past 2000",
       [] { PlayerProfile::UpdatePlayerXP(700, true); },
       {{"score2000xp", 2000}, {"score5000xp", 2050}, {"completelevel5", 4}},
       {"score2000xp"}},
      {"the Facebook page without a network",
       [c] {
         // Offline the request must not count as a visit. The flag is lifted again before the case
         // ends, since reading the stored progress needs the network.
         engine::Platform::setForceOffline(true);
         c->ShowFacebookPage();
         run(0.6);
         ASSERT_TRUE(DialogBox::showingDialog()) << "the player is told to check the connection";
         DialogBox::mInst()->messageBox()->OnButtonYes();
         run(0.6);
         engine::Platform::setForceOffline(false);
       },
       {{"likefacebookpage", 0}},
       {}},
      {"the Facebook page button",
       [this, c, tableOut] {
         // Back from the table, which lay over the menu.
         engine::Node* t = (*tableOut)->node();
         while (t->parent() && t->parent() != &root()) t = t->parent();
         // Destroys the topmost node under the root, and the table with it. The table pointer is
         // dead from here on, so cases that use it must come earlier.
         t->destroy();
         frames(2);
         c->ShowSettingsScreen();
         // Waits for the end of the tween as well as for the screen, so that the tap meets a
         // button at rest.
         ASSERT_TRUE(runUntil([] { return Game::uiScreen == UIScreens::SettingsScreen && !Game::tweeningUI; }, 5));
         engine::Node* card = c->GetScreen(UIScreens::SettingsScreen)->node()->find("Card");
         ASSERT_NE(card, nullptr);
         tap(card->find("FacebookPage"));
         EXPECT_EQ(engine::Platform::lastOpenedUrl(), GameSkinData::currentGameData().facebookPageURL);
         c->CloseSettingsScreen();
         run(1.0);
       },
       {{"likefacebookpage", 1}},
       {"likefacebookpage"}},
      {"rating the game", [c] { c->RateNow(); }, {{"rateus", 1}}, {"rateus"}},
  };
  // Declared before the subscription that refers to it, so it outlives it.
  std::vector<std::string> completed;
  auto sub = AchievementsHandler::onAchievementComplete().subscribe(
      [&](const Achievement& a) { completed.push_back(a.achievementID); });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.event);
    completed.clear();
    // Lets what the previous case started settle before the balance is read, so that the
    // difference belongs to this case alone.
    run(0.6);
    engine::WebRequests::instance().drain(10);
    const int coins = PlayerProfile::totalCoins();
    k.act();
    run(0.1);
    EXPECT_EQ(completed, k.completes);
    int paid = 0;
    for (const auto& id : k.completes) paid += reward(id.c_str());
    // The first case must change the balance by the reward of play1game less the bet.
    if (k.takesStake) paid -= GameConsts::PLAYER_BET_AMOUNT;
    EXPECT_EQ(PlayerProfile::totalCoins() - coins, paid) << "each reward once, as it completes";
    auto held = stored();
    for (const auto& [id, steps] : k.steps) {
      ASSERT_TRUE(held.count(id)) << id;
      // Steps stop at the target: 2050 XP leaves score2000xp at 2000, while score5000xp holds the
      // full 2050.
      EXPECT_EQ(held[id].completedSteps, steps) << id;
      // The flag must agree with the count: 1350 of 2000 is open, 2000 of 2000 is complete.
      EXPECT_EQ(held[id].completed, steps >= held[id].stepsToComplete) << id;
    }
  }
  // Only the last opened address is kept, so this relies on rating being the last case.
  EXPECT_EQ(engine::Platform::lastOpenedUrl(), VersionGate::StoreDetailsUrl()) << "rating opened the store";
}

TEST_F(Achievements, AFacebookSignInCompletesItsAchievementAndPaysOnlyOnce) {
  // Shared by both starts. Each one needs its own SDK object, because setSdk takes ownership of
  // the one it is given.
  auto start = [this] {
    return startIntro([this] {
      DesktopFacebookSdk::Config fb;
      fb.appId = "0";
      fb.dialogUrl = base() + "/dialog/oauth";
      fb.graphUrl = base();
      auto sdk = std::make_unique<DesktopFacebookSdk>(fb);
      // Stands in for the browser: it follows the dialog address at once as a test user, so the
      // sign-in finishes without anybody clicking.
      sdk->setOpener([](const std::string& url) {
        EXPECT_EQ(backendtest::FacebookDialogBrowser::follow(url, "Alex Tester").status, 200);
        return true;
      });
      FacebookManager::instance().setSdk(std::move(sdk));
    });
  };
  IntroScreenUIController* c = start();
  ASSERT_NE(c, nullptr);
  run(c->splashScreenDisplayDuration + 1.2);
  tap(c->loginLanguageButtons[0]->node());
  tap(c->loginButtons->find("Facebook"));
  ASSERT_TRUE(runUntilReal(inMenu));
  // The menu can show before the reward is booked, so the balance is read only after a pause and a
  // drain.
  run(0.6);
  engine::WebRequests::instance().drain(10);
  const int startBalance = 1000;  // the service's for a new account
  EXPECT_TRUE(handler().achievementsData.find("loginwithfacebook")->completed);
  EXPECT_EQ(PlayerProfile::totalCoins(), startBalance + reward("loginwithfacebook"));
  EXPECT_TRUE(stored()["loginwithfacebook"].completed);

  // The next start signs in with Facebook again by itself: nothing more is paid.
  handler().reset();
  // No login button is tapped this time.
  c = start();
  ASSERT_TRUE(runUntilReal(inMenu));
  run(0.6);
  engine::WebRequests::instance().drain(10);
  // Checked first, so that the completed flag below is known to come from loaded progress.
  ASSERT_TRUE(handler().progressLoaded());
  EXPECT_TRUE(handler().achievementsData.find("loginwithfacebook")->completed);
  // The same sum as after the first start; a second payment would add the reward again.
  EXPECT_EQ(PlayerProfile::totalCoins(), startBalance + reward("loginwithfacebook"));
}

TEST_F(Achievements, ProgressSurvivesARestartAndTheWindowShowsIt) {
  IntroScreenUIController* c = startIntro();
  ASSERT_NE(c, nullptr);
  signInAsGuest(c);
  // Five steps of one here and a single step of two below: both ways of adding must reach the
  // service.
  for (int i = 0; i < 5; ++i) handler().IncrementAchievement("play25games", 1);
  handler().IncrementAchievement("play1game", 1);
  handler().IncrementAchievement("win5games", 2);
  // Reading back also waits for the save, so the progress is on the service before the handler is
  // cleared.
  ASSERT_EQ(stored()["play25games"].completedSteps, 5);

  // Another run of the device: a new process, whose login finds the progress on the service.
  handler().reset();
  c = startIntro();
  ASSERT_TRUE(runUntilReal(inMenu));
  run(0.6);
  // The handler was emptied before this start, so these values can only have come back with the
  // login.
  EXPECT_EQ(handler().progress("play25games"), 5);
  EXPECT_TRUE(handler().achievementsData.find("play1game")->completed);
  EXPECT_EQ(handler().progress("win5games"), 2);

  // Added after the reload, so the window has to show new progress beside restored progress.
  handler().IncrementAchievement("play50games", 5);
  tap(c->achievementsButton);
  run(1.0);
  UIWindow* w = c->GetWindow(UIWindows::AchievementsWindow);
  ASSERT_TRUE(w && w->IsActive());
  auto* list = w->node()->getComponentInChildren<UIAchievementsScrollView>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CellData().size(), handler().achievements.size()) << "a row for every achievement";
  // Finds rows by achievement id through each cell's dataIndex, as the place of a cell need not
  // match the place of its data. Inactive cells show nothing and are skipped.
  std::map<std::string, UIAchievementItem*> rows;
  for (auto* cell : list->Cells())
    if (cell->node()->activeSelf())
      rows[list->CellData()[static_cast<size_t>(cell->dataIndex)].achievementData.achievementID] =
          static_cast<UIAchievementItem*>(cell);
  // The slider is steps over target: 5/25 = 0.2 and 5/50 = 0.1. A completed row shows a text in
  // place of the count, and the tick.
  struct Row {
    const char* id;
    float slider;
    std::string steps;
    bool tick;
  } expected[] = {{"play25games", 0.2f, "5/25", false},
                  {"play1game", 1.f, Game::GetLocTxt(LKeys::COMPLETED), true},
                  {"play50games", 0.1f, "5/50", false}};
  for (const Row& r : expected) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(rows.count(r.id));
    UIAchievementItem* row = rows[r.id];
    EXPECT_NEAR(row->slider->value(), r.slider, 1e-4);
    EXPECT_EQ(row->completedSteps->text(), r.steps);
    EXPECT_EQ(row->completedTick->activeSelf(), r.tick);
    // The definition holds a localization key, so it is translated before comparing.
    EXPECT_EQ(row->nameLabel->text(), Localization::GetLocalizedString(handler().definition(r.id)->achievementTitle));
    EXPECT_EQ(row->rewardLabel->text(), std::to_string(reward(r.id)));
  }
}

TEST_F(Achievements, WithoutAnyProgressTheWindowSaysSoAndCloses) {
  IntroScreenUIController* c = startIntro();
  ASSERT_NE(c, nullptr);
  signInAsGuest(c);
  handler().achievementsData = AchievementsData{};  // as if the login brought none
  c->ShowAchievementsWindow();
  run(1.0);
  ASSERT_TRUE(DialogBox::showingDialog());
  Dialog* d = DialogBox::mInst()->messageBox();
  // The window shares this text with the failed friend list.
  EXPECT_EQ(d->body->text(), Game::GetLocTxt(LKeys::GETFRIENDLISTFAILED));
  d->OnButtonYes();
  run(1.0);
  // Dismissing the message must not leave an empty window open behind it.
  EXPECT_FALSE(c->GetWindow(UIWindows::AchievementsWindow)->IsActive());
}

TEST_F(Achievements, ScreenshotOfTheWindowWithProgress) {
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  engine::AppOptions o;
  o.headless = true;
  // Draws without a visible window, yet produces pixels that can be saved.
  o.offscreen = true;
  engine::App app(o);
  ASSERT_TRUE(app.init());
  IntroScreenUIController* c = startIntro();
  ASSERT_NE(c, nullptr);
  // Frames go through the app here, which is why the sign-in helper accepts a frame function.
  auto frame = [&app] {
    app.frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  signInAsGuest(c, frame);
  handler().IncrementAchievement("play1game", 1);
  for (int i = 0; i < 5; ++i) handler().IncrementAchievement("play25games", 1);
  handler().IncrementAchievement("play50games", 5);
  handler().IncrementAchievement("win5games", 3);
  c->ShowAchievementsWindow();
  // One and a half seconds for the window to open before it is drawn.
  for (int i = 0; i < 90; ++i) frame();
  app.drawFrame();
  const std::string file = std::string(HEARTS_SHOT_DIR) + "/achievements.png";
  ASSERT_TRUE(app.saveScreenshot(file));
  // Reading the file back proves that a usable image was written, and at the expected width.
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1280);
  SDL_FreeSurface(s);

  // Dragged by a row and a half: while the finger is down the rows slide under the title band;
  // let go, the list comes to rest on whole rows.
  auto* list = c->GetWindow(UIWindows::AchievementsWindow)->node()->getComponentInChildren<UIAchievementsScrollView>();
  ASSERT_NE(list, nullptr);
  engine::Vec2 from = list->node()->worldRect().center();
  engine::Input::pointerDown(from);
  for (int i = 1; i <= 20; ++i) {
    // Moves in 20 steps of 8.5, 170 in all, with a frame after each so that the list sees a drag
    // and not one jump.
    engine::Input::pointerMove(from - engine::Vec2{0, 8.5f * static_cast<float>(i)});
    frame();
  }
  app.drawFrame();
  ASSERT_TRUE(app.saveScreenshot(std::string(HEARTS_SHOT_DIR) + "/achievements-dragged.png"));
  // Released where the last move ended, so letting go adds no movement of its own.
  engine::Input::pointerUp(from - engine::Vec2{0, 170});
  for (int i = 0; i < 120; ++i) frame();
  app.drawFrame();
  ASSERT_TRUE(app.saveScreenshot(std::string(HEARTS_SHOT_DIR) + "/achievements-scrolled.png"));
  // The content's offset is negative once scrolled, so the sign is turned to get a distance.
  const float rested = -list->scrollRect->content->rect().anchoredPosition.y;
  // The remainder after whole rows, each a cell plus its spacing, may be at most half a unit.
  EXPECT_NEAR(std::fmod(rested, list->defaultCellSize + list->spacing), 0.f, 0.5f) << rested;
  // A list that never moved would also leave no remainder, so the distance must be above zero.
  EXPECT_GT(rested, 0.f);
  // Clears the scenes while the app, a local of this test, still exists.
  engine::Scenes::reset();
}
