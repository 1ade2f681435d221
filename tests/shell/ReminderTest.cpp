// The return reminder through the real intro scene and the desktop's notification service over a
// data folder of the test's own: what each start schedules, and the reward of a run started from
// the reminder, collected with the button or the back key, once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <optional>

#include "EngineFixture.h"
#include "ShellReset.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/DataFolder.h"
#include "engine/DesktopNotifications.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "shell/LocalNotificationHandler.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/TextCase.h"
#include "ui/UIButton.h"

using namespace hearts;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kHourMs = 3600 * 1000;
constexpr const char* kReward = LocalNotificationHandler::kRewardData;

class ReminderTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = fs::temp_directory_path() / ("hearts-reminder-shell-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::DataFolder::setPath(dir / "data");
    resetUi(engine::DataFolder::path() / engine::Preferences::kFileName);
    returningPlayer();
    engine::Preferences::instance().setInt("coins", 1000);
    registerIntroScene();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::LocalNotifications::reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    fs::remove_all(dir);
    UIServices::reset();
    Game::reset();
    GameManager::reset();
    PlayFabManager::instance().reset();
  }
  // A new process of the game, started from a notification carrying `launchData` or without one.
  void startRun(std::optional<std::string> launchData = std::nullopt) {
    engine::Scenes::reset();
    Game::reset();
    GameManager::reset();
    auto service = std::make_unique<engine::DesktopNotifications>();
    if (launchData) service->setLaunchData(*launchData);
    engine::LocalNotifications::install(std::move(service));
    engine::Time::setWallClock([this] { return nowMs; });
    loadIntro();
  }
  // The intro scene again in the same run, as on the way back from a table.
  void loadIntro() {
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    ASSERT_TRUE(runUntil(inMenu, 10));
  }
  static bool inMenu() { return Game::uiScreen == UIScreens::MainMenuScreen && !Game::tweeningUI; }
  static Dialog* box() { return DialogBox::mInst() ? DialogBox::mInst()->messageBox() : nullptr; }
  static bool rewardShowing() {
    return DialogBox::showingDialog() && box()->title->text() == toUpperText(Game::GetLocTxt(LKeys::AWESOME));
  }
  static std::vector<engine::LocalNotification> pending() { return engine::LocalNotifications::instance().pending(); }
  static void tap(engine::Node* n) {
    engine::Vec2 c = n->worldRect().center();
    engine::Input::pointerDown(c);
    engine::Input::pointerUp(c);
  }
  fs::path dir;
  int64_t nowMs = 1'800'000'000'000;
};

TEST_F(ReminderTest, EveryStartLeavesOneReminderDueADayAfterIt) {
  startRun();
  nowMs += 10 * kHourMs;
  startRun();
  auto p = pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].dueAtMs, nowMs + 24 * kHourMs);
  const GameData& game = GameSkinData::currentGameData();
  EXPECT_EQ(p[0].title, game.gameTitle);
  EXPECT_EQ(p[0].ticker, game.gameTitle);
  EXPECT_EQ(p[0].message, Game::GetLocTxt(LKeys::LOCALNOTIFICATIONMESSAGE));
  EXPECT_EQ(p[0].data, kReward);
  EXPECT_EQ(p[0].channelId, game.bundleIdentifier + ".notification");
  EXPECT_EQ(p[0].channelName, "Free Coins Notifications");
  EXPECT_EQ(p[0].vibrationPatternMs, (std::vector<int>(6, 500)));
  EXPECT_EQ(p[0].importance, engine::LocalNotification::Importance::Max);
  EXPECT_EQ(p[0].executeMode, engine::LocalNotification::ExecuteMode::Inexact);
  EXPECT_EQ(p[0].largeIcon, "app_icon");

  // Back from a table in the same run: the reminder of this start stays as it was.
  nowMs += kHourMs;
  loadIntro();
  ASSERT_EQ(pending().size(), 1u);
  EXPECT_EQ(pending()[0].dueAtMs, nowMs - kHourMs + 24 * kHourMs);
}

// However the dialog is closed, the coins come once; nothing stays pending until the next start.
TEST_F(ReminderTest, ARunStartedFromTheReminderPaysWhenTheDialogCloses) {
  const struct {
    const char* how;
    std::function<void()> close;
  } closings[] = {
      {"the button", [] { tap(box()->okButton->node()); }},
      {"the back key", [] { engine::Input::key(engine::Key::Back); }},
      {"a loading screen taking its place", [] { DialogBox::ShowLoadingScreen("Loading"); }},
  };
  for (const auto& c : closings) {
    SCOPED_TRACE(c.how);
    startRun(kReward);
    const int before = PlayerProfile::totalCoins();
    EXPECT_FALSE(DialogBox::showingDialog());
    run(LocalNotificationHandler::kTapCheckSeconds - 0.1);
    EXPECT_FALSE(DialogBox::showingDialog());
    run(0.2);
    ASSERT_TRUE(rewardShowing());
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(PlayerProfile::totalCoins(), before);  // the coins come as it closes
    run(1.0);                                        // the dialog has dropped in
    c.close();
    run(1.5);
    EXPECT_FALSE(rewardShowing());
    EXPECT_EQ(PlayerProfile::totalCoins(), before + LocalNotificationHandler::kRewardCoins);

    // Back at the menu in the same run: no second look, no second reward, still nothing pending.
    loadIntro();
    run(5);
    EXPECT_FALSE(rewardShowing());
    EXPECT_EQ(PlayerProfile::totalCoins(), before + LocalNotificationHandler::kRewardCoins);
    EXPECT_TRUE(pending().empty());
  }
  // The next start schedules the reminder again.
  startRun();
  EXPECT_EQ(pending().size(), 1u);
}

TEST_F(ReminderTest, OnlyTheRewardDataPays) {
  const std::optional<std::string> launches[] = {std::nullopt, "", "other", "collectnotificationreward ",
                                                 "COLLECTNOTIFICATIONREWARD"};
  for (const auto& launch : launches) {
    SCOPED_TRACE(launch ? "\"" + *launch + "\"" : "no notification");
    startRun(launch);
    const int before = PlayerProfile::totalCoins();
    run(6);
    EXPECT_FALSE(rewardShowing());
    if (DialogBox::showingDialog()) DialogBox::CloseDialogWithCancelCallback();  // the rating request
    run(1);
    EXPECT_EQ(PlayerProfile::totalCoins(), before);
    EXPECT_EQ(pending().size(), 1u);  // the start's reminder stays
  }
}

// A dialog already up when the reward is due: the reward waits for it rather than being lost.
TEST_F(ReminderTest, TheRewardWaitsForADialogThatIsAlreadyUp) {
  startRun(kReward);
  const int before = PlayerProfile::totalCoins();
  DialogBox::Show("Other", "Something else", "OK", nullptr);
  run(4);
  EXPECT_FALSE(rewardShowing());
  DialogBox::CloseDialogWithCancelCallback();
  run(2);
  ASSERT_TRUE(rewardShowing());
  engine::Input::key(engine::Key::Back);
  run(1);
  EXPECT_EQ(PlayerProfile::totalCoins(), before + LocalNotificationHandler::kRewardCoins);
}

// The reward dialog over the main menu, drawn by the software renderer.
TEST(ReminderScreenshot, TheRewardDialogOverTheMenu) {
  auto dir = fs::temp_directory_path() / ("hearts-reward-shot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directories(HEARTS_SHOT_DIR);
  const std::string file = std::string(HEARTS_SHOT_DIR) + "/reward-dialog.png";
  {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    engine::App app(o);
    ASSERT_TRUE(app.init());
    engine::DataFolder::setPath(dir);
    resetUi(dir / "prefs.txt");
    returningPlayer();
    GameManager::reset();
    engine::Preferences::instance().setString("playerName", "Alex Morgan");
    engine::Preferences::instance().setInt("coins", 1000);
    auto service = std::make_unique<engine::DesktopNotifications>();
    service->setLaunchData(kReward);
    engine::LocalNotifications::install(std::move(service));
    registerIntroScene();
    engine::Scenes::load("IntroScene", true);
    for (int i = 0; i < 60 * 7; ++i) app.frame(1.0 / 60);
    EXPECT_TRUE(DialogBox::showingDialog());
    app.drawFrame();
    EXPECT_TRUE(app.saveScreenshot(file));
    engine::Scenes::reset();
  }
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << file;
  EXPECT_EQ(s->w, 1280);
  auto pixel = [s](int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    const Uint8* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
    r = p[0], g = p[1], b = p[2];
    SDL_FreeSurface(rgb);
    return std::array<int, 3>{r, g, b};
  };
  auto card = pixel(640 - 300, 360 + 60);  // the cream card, left of the body text
  EXPECT_GT(card[0], 200);
  EXPECT_GT(card[1], 190);
  auto band = pixel(640 - 300, 360 - 150);  // the green title band
  EXPECT_GT(band[1], band[0] + 30);
  auto ok = pixel(640 - 100, 360 + 146);  // the gold OK button
  EXPECT_GT(ok[0], ok[2] + 80);
  auto dimmed = pixel(40, 700);  // the menu behind, dimmed
  EXPECT_LT(dimmed[0] + dimmed[1] + dimmed[2], 200);
  SDL_FreeSurface(s);
  engine::LocalNotifications::reset();
  engine::Preferences::instance().reset();
  engine::DataFolder::reset();
  fs::remove_all(dir);
  UIServices::reset();
  Game::reset();
  GameManager::reset();
}

}  // namespace
