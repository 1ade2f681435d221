// The more-games window of the menu: its grid of the publisher's other games from a list served on
// loopback, each opening its store page, and the screenshots of both promotion windows.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "CatalogueFixture.h"
#include "FixtureServer.h"
#include "ShellReset.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "promo/MG_OwnServer.h"
#include "promo/UIMoreGamesPanel.h"
#include "promo/UIVarnoAdsPanel.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "ui/UIWindow.h"
#include "SurfacePixels.h"

using namespace hearts;

namespace {

// The publisher's list with an icon beside it for each of its games.
void serveCatalogue(FixtureServer& s) {
  // The names go with the art list by position, so a new entry or another order in one needs the
  // same in the other.
  const char* names[] = {"Spades Night",  "Gin Rummy Lounge", "Solitaire Garden",
                         "Cribbage Pegs", "Dominoes Café",    "Backgammon Hall"};
  nlohmann::json games = nlohmann::json::array();
  for (size_t i = 0; i < kArt.size(); ++i) {
    // The icon is given relative to the list. For i = 2 the record says icons/solitaire_garden.png
    // and the picture is put at /moregames/icons/solitaire_garden.png, beside games.json.
    games.push_back({{"bundleid", "org.example." + kArt[i]},
                     {"name", names[i]},
                     {"icon", "icons/" + kArt[i] + ".png"},
                     {"path", "https://apps.example.org/get/" + kArt[i]}});
    s.put("/moregames/icons/" + kArt[i] + ".png", promoArt(kArt[i]), "image/png");
  }
  s.put("/moregames/games.json", nlohmann::json{{"games", games}}.dump(), "application/json");
}

// Needs the IntroScene loaded, and is called before the window is shown so that the first reading
// already goes to the test's list. For this source DeveloperID carries the whole address of the
// list. Gives null when the scene has no such panel.
UIMoreGamesPanel* panelOf(const std::string& listUrl) {
  auto* panel = engine::Scenes::root("IntroScene")->getComponentInChildren<UIMoreGamesPanel>();
  if (!panel) return nullptr;
  panel->source = UIMoreGamesPanel::Source::OwnServer;
  panel->ownServerMoreGames->DeveloperID = listUrl;
  return panel;
}

// Each test starts at rest on the main menu, with the real scene running and a list server of its
// own.
class MoreGamesWindow : public CatalogueFixture {
 protected:
  // The preferences are prepared before the scene loads, because the scene's start decides from
  // them where a player goes. The run then lets the intro pass, and the assertion after it keeps a
  // test body from starting on another screen.
  void SetUp() override {
    CatalogueFixture::SetUp();
    resetUi(engine::DataFolder::path() / engine::Preferences::kFileName);
    engine::Platform::setHeadless(true);
    UIServices::setLogSink([this](const std::string& l) { log.push_back(l); });
    returningPlayer();
    registerIntroScene();
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    controller = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    run(3.5);
    ASSERT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
  }
  // The scene goes first, while the base fixture's set-up and the server are still there for its
  // components.
  void TearDown() override {
    engine::Scenes::reset();
    CatalogueFixture::TearDown();
    Game::reset();
  }
  // Borrowed from the loaded scene, so it is of no use once TearDown has reset the scenes.
  IntroScreenUIController* controller = nullptr;
  FixtureServer server;
};

// The window is shown twice to prove that the second reading adds no duplicates, once through the
// settings button and once directly. A third showing is left open for the tap on a game.
TEST_F(MoreGamesWindow, ShowsEachGameOnceAndATapOpensItsStorePage) {
  serveCatalogue(server);
  UIMoreGamesPanel* panel = panelOf(server.url("moregames/games.json"));
  ASSERT_NE(panel, nullptr);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing == 0 ? "first showing" : "second showing");
    // The count runs on through the whole test, so each showing notes where it stood and waits for
    // it to rise above that.
    const int loads = iconLoads;
    if (showing == 0) {
      // The player finds the catalogue on the settings screen.
      controller->ShowSettingsScreen();
      run(2.0);
      ASSERT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
      ASSERT_FALSE(Game::tweeningUI) << "the screen has come to rest";
      engine::Node* button = controller->GetScreen(UIScreens::SettingsScreen)->node()->findDeep("Card/MoreGames");
      ASSERT_NE(button, nullptr);
      // The press is aimed at the button's place on the screen instead of calling its handler, so
      // it also fails if something covers the button. That is why the screen must have stopped
      // moving first.
      const engine::Vec2 at = button->worldRect().center();
      engine::Input::pointerDown(at);
      engine::Input::pointerUp(at);
      run(0.3);  // the button's press plays before it acts
    } else {
      controller->ShowWindow(UIWindows::MoreGamesWindow);
    }
    frames(1);
    ASSERT_TRUE(controller->GetWindow(UIWindows::MoreGamesWindow)->node()->activeInHierarchy());
    EXPECT_TRUE(DialogBox::showingLoadingScreen()) << "while the list and its icons come";
    // The list and icons travel over a real socket and take no fixed number of frames, so the wait
    // is for the count to rise.
    ASSERT_TRUE(runUntilReal([&] { return iconLoads > loads; }));
    // Gives the loading screen time to go once the icons are in.
    run(0.5);
    EXPECT_FALSE(DialogBox::showingLoadingScreen());
    ASSERT_EQ(panel->items.size(), kArt.size()) << "ids already in the grid are not added again";
    EXPECT_EQ(panel->items[4].nameLabel->text(), "Dominoes Café");
    EXPECT_TRUE(panel->items[0].icon->texture());
    controller->HideWindow(UIWindows::MoreGamesWindow);
    // Lets the window finish closing, so that the next round opens it afresh.
    run(0.6);
  }
  const int loads = iconLoads;
  controller->ShowWindow(UIWindows::MoreGamesWindow);
  ASSERT_TRUE(runUntilReal([&] { return iconLoads > loads; }));
  run(0.6);
  // The third item is the third game of the list, Solitaire Garden, and its path in serveCatalogue
  // is the address expected below.
  engine::Vec2 c = panel->items[2].icon->node()->worldRect().center();
  engine::Input::pointerDown(c);
  engine::Input::pointerUp(c);
  run(0.5);
  EXPECT_EQ(engine::Platform::lastOpenedUrl(), "https://apps.example.org/get/solitaire_garden");
}

// The address is one the server was never given. The loading screen must then still be up after
// 0.6 seconds, and its cancel has to take the window behind it away too.
TEST_F(MoreGamesWindow, ItsLoadingScreenCancelClosesTheWindow) {
  // A list that never comes: the player gives up waiting.
  UIMoreGamesPanel* panel = panelOf(server.url("moregames/none.json"));
  ASSERT_NE(panel, nullptr);
  panel->ownServerMoreGames->AutoLoadIcons = false;
  controller->ShowWindow(UIWindows::MoreGamesWindow);
  run(0.6);
  ASSERT_TRUE(DialogBox::showingLoadingScreen());
  engine::Input::key(engine::Key::Back);  // the loading screen's cancel
  run(1.5);
  EXPECT_FALSE(controller->GetWindow(UIWindows::MoreGamesWindow)->IsActive());
}

// --- screenshots through the software renderer

using testpixels::Pixel;
using testpixels::pixelAt;

// Stands on the plain test class and not on the catalogue fixture, because shoot builds and tears
// down a whole app of its own.
class PromoScreenshot : public ::testing::Test {
 protected:
  // The menu scene in a software-rendered window; `show` opens a window on it, `ready` says when
  // it is worth a picture.
  static std::string shoot(const std::string& name, const std::function<void(IntroScreenUIController*)>& show,
                           const std::function<bool()>& ready) {
    // Data and preferences live in this folder and go with it, while the picture is written to the
    // shot folder and is still there for the caller to open. The checks here are EXPECT, since
    // ASSERT cannot be used in a function that returns a value.
    backendtest::TempDir dir("hearts-promo-shot");
    std::filesystem::create_directories(HEARTS_SHOT_DIR);
    std::string file = std::string(HEARTS_SHOT_DIR) + "/" + name + ".png";
    {
      engine::AppOptions o;
      o.headless = true;
      o.offscreen = true;
      engine::App app(o);
      EXPECT_TRUE(app.init());
      engine::DataFolder::setPath(dir.file("data"));
      resetUi(dir.file("prefs.txt"));
      engine::Platform::setHeadless(true);
      engine::Preferences::instance().setString("playerName", "Alex Morgan");
      engine::Preferences::instance().setInt("coins", 1000);
      engine::Preferences::instance().setInt("isLoggedIn", 1);  // a returning player: to the menu
      registerIntroScene();
      engine::Scenes::load("IntroScene", true);
      // 300 frames of a sixtieth are five seconds of game time, enough for the intro to give way
      // to the menu.
      for (int i = 0; i < 300; ++i) app.frame(1.0 / 60);
      show(engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>());
      // The limit is 20 seconds of real time, because what is waited for may come over the
      // network. When it runs out the picture is taken all the same.
      const double until = engine::Time::realNow() + 20;
      while (!ready() && engine::Time::realNow() < until) app.frame(1.0 / 60);
      // Another second and a half of game time lets what has just appeared settle before it is
      // drawn.
      for (int i = 0; i < 90; ++i) app.frame(1.0 / 60);
      app.drawFrame();
      EXPECT_TRUE(app.saveScreenshot(file));
      // Inside the block on purpose: the scene and its textures go while the app and its renderer
      // still exist.
      engine::Scenes::reset();
    }
    // These are shared by the whole process, so the next test would otherwise inherit this one's
    // player and folders.
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    UIServices::reset();
    Game::reset();
    return file;
  }
};

TEST_F(PromoScreenshot, CrossPromotionBanner) {
  std::string file = shoot(
      "cross-promotion",
      [](IntroScreenUIController* c) {
        // The texture needs the app's renderer, which exists only while shoot runs, so the banner
        // is made in this callback and put in place before the window opens.
        std::string bytes = promoArt("banner_spades_night");
        UIVarnoAdsPanel::PlaceBanner(*c->adBannerImage, engine::App::renderer()->textureFromMemory(bytes));
        c->ShowWindow(UIWindows::VarnoAdsWindow);
      },
      [] { return !Game::tweeningUI; });
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << file;
  // The points are offsets from the centre at 640, 360: the sky is read at 340, 160 and the button
  // at 520, 642. Colour channels are compared with a margin instead of exact values, so small
  // differences in scaling or blending do no harm.
  Pixel sky = pixelAt(s, 640 - 300, 360 - 200);  // the banner's night sky, top left of its title
  EXPECT_GT(sky.b, sky.r + 40);
  Pixel button = pixelAt(s, 640 - 120, 360 + 282);  // the gold check-out button under the banner
  EXPECT_GT(button.r, 180);
  EXPECT_GT(button.r, button.b + 80);
  SDL_FreeSurface(s);
}

TEST_F(PromoScreenshot, MoreGamesGrid) {
  // Declared outside the callbacks so that it keeps serving through all the frames shoot runs.
  FixtureServer server;
  serveCatalogue(server);
  std::string file = shoot(
      "more-games",
      [&](IntroScreenUIController* c) {
        panelOf(server.url("moregames/games.json"));
        c->ShowWindow(UIWindows::MoreGamesWindow);
      },
      [] {
        // The panel is looked up again on each call, since this callback keeps nothing from the
        // one that opened the window.
        auto* p = engine::Scenes::root("IntroScene")->getComponentInChildren<UIMoreGamesPanel>();
        return p && p->items.size() == kArt.size() && !Game::tweeningUI;
      });
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << file;
  SDL_FreeSurface(s);
}

}  // namespace
