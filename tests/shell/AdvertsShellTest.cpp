// The house adverts through the real menu: the wheel's video offer paying its coins, the exit
// advert over the quit question, unit ids that do not decode, and screenshots of the banner on the
// menu, the interstitial and the rewarded clip through the software renderer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "EngineFixture.h"
#include "ShellReset.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/NullRenderer.h"
#include "engine/Preferences.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Scenes.h"
#include "engine/WebRequests.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "promo/HouseAdOverlay.h"
#include "shell/FortuneWheelManager.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroSceneEx.h"
#include "shell/IntroScreenUIController.h"
#include "table/hud/HudScene.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "SurfacePixels.h"

using namespace hearts;

namespace {

// Lets the advert transfers finish; bounded in real seconds.
void settleAdverts(const std::function<void()>& frame) {
  // Ends as soon as nothing is pending, or after twenty rounds, so a transfer that hangs cannot
  // keep the test going for good.
  for (int i = 0; i < 20 && engine::WebRequests::instance().pending() > 0; ++i) {
    engine::WebRequests::instance().drain(5);
    // A frame follows each drain so that the game can act on what arrived; a transfer it starts in
    // that frame is seen by the next pending() and waited for as well.
    frame();
  }
}

// Asked afresh at each use and not kept, since an advert may open or close between two calls. The
// result can be null, hence the overlay() && before a question about the clip.
HouseAdOverlay* overlay() { return HouseAdOverlay::current(); }

// Brings each test to the main menu with 100 coins and the advert transfers settled. controller is
// found in the loaded scene and not owned here, so it must not be used once TearDown has begun.
class AdvertsShellTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("hearts-ads-shell-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    resetUi(dir / "prefs.txt");
    returningPlayer();
    engine::Preferences::instance().setInt("coins", 100);  // too few for a paid spin
    GameManager::reset();
    GameConsts::resetSettings();
    registerIntroScene();
    registerHudScene();
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    controller = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    ASSERT_NE(controller, nullptr);
    run(controller->splashScreenDisplayDuration + 1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
    settleAdverts([] { frames(2); });
  }
  void TearDown() override {
    // The singletons outlive a test, so each is put back here, or the next test would start with
    // this one's adverts, screen and profile. The preferences are reset before the directory that
    // held their file is removed.
    AdsManager::instance().reset();
    EngineFixture::TearDown();
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
    UIServices::reset();
    Game::reset();
    PlayFabManager::instance().reset();
  }
  // Presses the dialog's yes button, with 0.7 seconds of game time on each side: first for the
  // dialog to settle, then for it to close and the next one to come up. Two calls in a row thus
  // answer the wheel's alert and its offer. A failed ASSERT_TRUE leaves only this helper, not the
  // test that called it.
  static void answerDialog() {
    ASSERT_TRUE(DialogBox::showingDialog());
    run(0.7);
    DialogBox::mInst()->messageBox()->OnButtonYes();
    run(0.7);
  }
  std::filesystem::path dir;
  IntroScreenUIController* controller = nullptr;
};

TEST_F(AdvertsShellTest, TheWheelsVideoOfferPaysItsCoinsWhenTheClipIsWatchedToItsEnd) {
  ASSERT_TRUE(AdsManager::instance().rewardVideoReady());
  controller->ShowFreeRewardWindow();
  run(0.8);
  FortuneWheelManager* wheel = controller->freeRewardManager;
  ASSERT_NE(wheel, nullptr);
  wheel->TurnWheelButtonClick();  // too few coins: the alert, then the offer of a video
  answerDialog();
  answerDialog();  // GET
  ASSERT_TRUE(overlay() && overlay()->clipShowing());
  // Asks the clip how long it still has and goes 0.1 seconds beyond, so the close that follows
  // counts as a clip watched to the end and not as a skip.
  run(overlay()->clipRemaining() + 0.1);
  overlay()->closeFullScreen();
  run(1);
  // The reward comes from the current skin, so the test holds for another amount: with a reward of
  // 50, say, both the stored total and the wheel's own label must read 150.
  int reward = GameSkinData::currentGameData().rewardAdCoins;
  EXPECT_EQ(PlayerProfile::totalCoins(), 100 + reward);
  EXPECT_EQ(wheel->CurrentCoinsText->text(), std::to_string(100 + reward));
}

TEST_F(AdvertsShellTest, ASkippedClipLeavesTheWheelsCoinsAsTheyWere) {
  controller->ShowFreeRewardWindow();
  run(0.8);
  controller->freeRewardManager->TurnWheelButtonClick();
  answerDialog();
  answerDialog();
  ASSERT_TRUE(overlay() && overlay()->clipShowing());
  // Well short of the end: in the screenshot test below, five seconds fill about a third of the
  // progress bar.
  run(4);
  overlay()->closeFullScreen();
  run(1);
  EXPECT_EQ(PlayerProfile::totalCoins(), 100);
}

TEST_F(AdvertsShellTest, BackOnTheMenuShowsTheExitAdvertOverTheQuitQuestion) {
  engine::Input::key(engine::Key::Back);
  ASSERT_TRUE(DialogBox::showingDialog());
  // Two looks pin the advert's delay: not yet there 0.6 seconds after the key, there at 0.8. The
  // player thus sees the question before the advert covers it.
  run(0.6);
  EXPECT_FALSE(overlay() && overlay()->fullScreenShowing());
  run(0.2);
  EXPECT_TRUE(AdsManager::instance().admob().IsShowing(AdsManager::kExitInterstitialSlot));
  overlay()->closeFullScreen();
  run(0.1);
  EXPECT_TRUE(DialogBox::showingDialog());  // the question still waits for its answer
}

// Unit ids that do not decode leave the menu as it was: reached, with no advert of the first network.
TEST(AdvertsBadIds, TheMenuIsReachedWhenNoUnitIdDecodes) {
  auto dir = std::filesystem::temp_directory_path() / ("hearts-ads-badid-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::App::resetState();
  engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  resetUi(dir / "prefs.txt");
  returningPlayer();
  // The real skin file is read and altered in memory only; the file itself stays as it is. Every
  // skin gets the flag, so it does not matter which one is selected.
  std::ifstream in(engine::Renderer::assetPath(GameSkinData::kSkinPath));
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json skins = nlohmann::json::parse(ss.str());
  for (auto& skin : skins["skins"]) skin["gameData"]["didEncryptAdIDs"] = true;  // the plain ids are no Base64
  std::string error;
  ASSERT_TRUE(GameSkinData::loadFromText(skins.dump(), "test skins", error)) << error;
  ASSERT_TRUE(GameSkinData::selectSkin("offline", error)) << error;
  registerIntroScene();
  ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
  auto* c = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
  ASSERT_NE(c, nullptr);
  double until = engine::Time::time() + c->splashScreenDisplayDuration + 1.2;
  while (engine::Time::time() < until) engine::App::step(1.0 / 60);
  settleAdverts([] { engine::App::step(1.0 / 60); });
  EXPECT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
  EXPECT_FALSE(AdsManager::instance().admob().Exists(AdsManager::kBannerSlot));
  EXPECT_FALSE(AdsManager::instance().hasInterstitial());
  AdsManager::instance().reset();
  engine::App::resetState();
  engine::Preferences::instance().reset();
  std::filesystem::remove_all(dir);
  UIServices::reset();
  Game::reset();
}

using testpixels::Pixel;
using testpixels::pixelAt;

// The three kinds of house advert as the player sees them, drawn by the software renderer.
TEST(AdvertScreenshots, BannerInterstitialAndRewardedClip) {
  auto dir = std::filesystem::temp_directory_path() / ("hearts-ads-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  auto shot = [](const std::string& name) { return std::string(HEARTS_SHOT_DIR) + "/" + name; };
  {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    // The app lives only in this block: it is gone before the preferences and services are reset
    // and before the saved pictures are read back.
    engine::App app(o);
    ASSERT_TRUE(app.init());
    resetUi(dir / "prefs.txt");
    returningPlayer();
    engine::Preferences::instance().setString("playerName", "Alex Morgan");
    engine::Preferences::instance().setInt("coins", 1000);
    registerIntroScene();
    engine::Scenes::load("IntroScene", true);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) app.frame(1.0 / 60);
    };
    frames(300);
    settleAdverts([&] { frames(2); });
    frames(30);
    app.drawFrame();
    EXPECT_TRUE(app.saveScreenshot(shot("ad-banner.png")));
    AdsManager::instance().ShowInterstitial(false);
    frames(30);
    app.drawFrame();
    EXPECT_TRUE(app.saveScreenshot(shot("ad-interstitial.png")));
    ASSERT_NE(overlay(), nullptr);
    overlay()->closeFullScreen();
    frames(2);
    AdsManager::instance().ShowRewardVideo([](bool, int) {});
    frames(5 * 60);  // five seconds into the clip
    app.drawFrame();
    EXPECT_TRUE(app.saveScreenshot(shot("ad-rewarded.png")));
    AdsManager::instance().reset();
    engine::Scenes::reset();
  }
  engine::Preferences::instance().reset();
  std::filesystem::remove_all(dir);
  UIServices::reset();
  Game::reset();

  SDL_Surface* banner = IMG_Load(shot("ad-banner.png").c_str());
  ASSERT_NE(banner, nullptr);
  Pixel play = pixelAt(banner, 406 + 418, 690);  // the strip's gold button, bottom centre
  EXPECT_GT(play.r, 180);
  // A high red alone would also let white through; asking for over 80 more than blue rules it out,
  // since white has 255 in both.
  EXPECT_GT(play.r, play.b + 80);
  SDL_FreeSurface(banner);
  SDL_Surface* inter = IMG_Load(shot("ad-interstitial.png").c_str());
  ASSERT_NE(inter, nullptr);
  Pixel wine = pixelAt(inter, 640, 660);  // the red of the full-screen picture, not the green menu
  EXPECT_GT(wine.r, wine.g + 40);
  SDL_FreeSurface(inter);
  SDL_Surface* clip = IMG_Load(shot("ad-rewarded.png").c_str());
  ASSERT_NE(clip, nullptr);
  // On a picture 1280 wide, a third lies near x = 427: 100 is well inside the filled part and 1200
  // well beyond it, so small shifts in timing change neither answer.
  Pixel track = pixelAt(clip, 100, 715);  // the progress bar, gold a third of the way along
  EXPECT_GT(track.r, 180);
  Pixel rest = pixelAt(clip, 1200, 715);
  EXPECT_LT(rest.r, 100);
  SDL_FreeSurface(clip);
}

}  // namespace
