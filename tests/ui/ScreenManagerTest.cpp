// Screens and windows: the transition lock, when the UI state changes, one window at a time,
// the banner rule and the back key.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIBuild.h"
#include "ui/UIController.h"

using namespace hearts;

namespace {

// Counts the back key and does nothing else with it, so that a press cannot close a panel in the
// middle of a test.
class CountingController : public UIController {
 public:
  int backs = 0;
  void HandleBack() override { ++backs; }
};

class ScreenManagerTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    scene = root().createChild("Scene");
    c = scene->addComponent<CountingController>();
    // The order fixes the positions in the screens list: splash 0, main menu 1, settings 2.
    // MissingPanels removes one by its position.
    for (UIScreens s : {UIScreens::SplashScreen, UIScreens::MainMenuScreen, UIScreens::SettingsScreen}) {
      engine::Node* n = scene->createChild(toString(s));
      n->setRect(engine::RectTransform::stretch());
      n->addComponent<engine::Group>();
      auto* sc = n->addComponent<UIScreen>(s);
      // Screens come in from the right and leave to the left. Offsets other than zero let a test
      // tell from the node's position whether a slide is under way: at rest it is {0, 0}.
      sc->panelEntryPos = {300, 0};
      sc->panelExitPos = {-300, 0};
      // Adding the component is not enough; the controller finds its panels through these lists.
      // They must be filled before the first frame, when everything in them is hidden.
      c->screens.push_back(sc);
    }
    for (UIWindows w : {UIWindows::StoreWindow, UIWindows::ProfileWindow}) {
      engine::Node* n = scene->createChild(toString(w));
      n->setRect(engine::RectTransform::stretch());
      n->addComponent<engine::Group>();
      auto* win = n->addComponent<UIWindow>(w);
      win->panelEntryPos = {0, 200};
      win->panelExitPos = {0, 200};
      c->windows.push_back(win);
    }
    frames(1);  // start: InitApp hides everything
    stateChanges.clear();
    // Subscribed after the start frame, so nothing raised during start reaches the list and each
    // test counts from zero.
    sub = Game::onUIStateChangedEvent().subscribe([this](UIScreens s) { stateChanges.push_back(s); });
  }
  UIScreen* screen(UIScreens s) { return c->GetScreen(s); }
  UIWindow* window(UIWindows w) { return c->GetWindow(w); }

  engine::Node* scene = nullptr;
  CountingController* c = nullptr;
  std::vector<UIScreens> stateChanges;
  engine::Event<UIScreens>::Subscription sub;
};

TEST_F(ScreenManagerTest, InitAppClosesEverything) {
  for (UIScreen* s : c->screens) EXPECT_FALSE(s->IsActive());
  for (UIWindow* w : c->windows) EXPECT_FALSE(w->IsActive());
}

TEST_F(ScreenManagerTest, StateChangesOnlyWhenTheScreenHasFinishedShowing) {
  int called = 0;
  c->ShowScreen(UIScreens::MainMenuScreen, [&] { ++called; });
  EXPECT_TRUE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_EQ(Game::activeScreen(), screen(UIScreens::MainMenuScreen));  // at once
  // The slide in lasts 0.5 s. At 0.45 s the lock is still held and neither event nor callback has
  // come; at 0.55 s both have. Until then activeScreen() already names the new screen while the
  // state event is outstanding, so the two must not be taken for the same thing.
  run(0.45);
  EXPECT_TRUE(Game::tweeningUI);
  EXPECT_TRUE(stateChanges.empty());
  EXPECT_EQ(called, 0);
  run(0.1);
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_EQ(stateChanges, std::vector<UIScreens>{UIScreens::MainMenuScreen});
  EXPECT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(screen(UIScreens::MainMenuScreen)->node()->rect().anchoredPosition, (engine::Vec2{0, 0}));
}

TEST_F(ScreenManagerTest, ScreenWithoutEntryAnimationIsCurrentBeforeShowScreenReturns) {
  // With nothing to animate, the event and the callback both come inside ShowScreen. A caller must
  // therefore have its own state ready before the call, not after it.
  screen(UIScreens::SplashScreen)->hasEntryAnimation = false;
  int called = 0;
  c->ShowScreen(UIScreens::SplashScreen, [&] { ++called; });
  EXPECT_EQ(stateChanges, std::vector<UIScreens>{UIScreens::SplashScreen});
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(Game::tweeningUI);
}

TEST_F(ScreenManagerTest, RequestsDuringATransitionAreDroppedWithTheirCallbacks) {
  c->ShowScreen(UIScreens::MainMenuScreen);
  frames(1);  // the first animated frame takes the lock
  ASSERT_TRUE(Game::tweeningUI);
  int callbacks = 0;
  // The five requests below go through the controller and straight to the panels, so the lock has
  // to be honoured in both places.
  c->ShowScreen(UIScreens::SettingsScreen, [&] { ++callbacks; });
  c->ShowWindow(UIWindows::StoreWindow, [&] { ++callbacks; });
  c->HideScreen(UIScreens::MainMenuScreen, false, [&] { ++callbacks; });
  screen(UIScreens::SplashScreen)->ShowScreen([&] { ++callbacks; });
  window(UIWindows::ProfileWindow)->CloseWindow(true, [&] { ++callbacks; });
  // Long enough for a queued request to have run. None does: the requests are thrown away, not put
  // off, and a caller must not leave clean-up to such a callback.
  run(2.0);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(screen(UIScreens::SettingsScreen)->IsActive());
  EXPECT_FALSE(screen(UIScreens::SplashScreen)->IsActive());
  EXPECT_FALSE(window(UIWindows::StoreWindow)->IsActive());
  EXPECT_TRUE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);
}

TEST_F(ScreenManagerTest, ReShowingTheCurrentScreenClosesAndShowsItAndRaisesTheStateAgain) {
  c->ShowScreen(UIScreens::MainMenuScreen);
  run(0.6);
  int called = 0;
  c->ShowScreen(UIScreens::MainMenuScreen, [&] { ++called; });
  // The screen first slides out for 0.25 s, then in for 0.5 s, 0.75 s in all. At 0.2 s it is still
  // leaving; at 0.9 s it is back and the callback has come once.
  run(0.2);
  EXPECT_NE(screen(UIScreens::MainMenuScreen)->node()->rect().anchoredPosition, (engine::Vec2{0, 0}));  // sliding out
  run(0.7);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(stateChanges, (std::vector<UIScreens>{UIScreens::MainMenuScreen, UIScreens::MainMenuScreen}));
  // The screen becomes its own predecessor, so code that goes "back" to prevUIScreen would return
  // to the same screen.
  EXPECT_EQ(Game::prevUIScreen, UIScreens::MainMenuScreen);
}

TEST_F(ScreenManagerTest, ShowingAScreenClosesTheActiveOneFirst) {
  c->ShowScreen(UIScreens::MainMenuScreen);
  run(0.6);
  c->ShowScreen(UIScreens::SettingsScreen);
  // At 0.2 s the old screen is still leaving and the new one has not been activated; at 0.3 s they
  // have changed places. The two do not overlap.
  run(0.2);
  EXPECT_TRUE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_FALSE(screen(UIScreens::SettingsScreen)->IsActive());
  run(0.1);  // the close took 0.25 s
  EXPECT_FALSE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_TRUE(screen(UIScreens::SettingsScreen)->IsActive());
  run(0.6);
  EXPECT_EQ(Game::uiScreen, UIScreens::SettingsScreen);
  EXPECT_EQ(Game::prevUIScreen, UIScreens::MainMenuScreen);
}

TEST_F(ScreenManagerTest, AnOpenWindowClosesBeforeTheNextSlidesIn) {
  c->ShowWindow(UIWindows::StoreWindow);
  run(0.6);
  ASSERT_TRUE(window(UIWindows::StoreWindow)->IsActive());
  int shown = 0;
  c->ShowWindow(UIWindows::ProfileWindow, [&] { ++shown; });
  // A window takes 0.5 s to close, twice as long as a screen. The further 0.1 s plus one frame at
  // 60 a second lead to about 0.57 s, when it has gone.
  run(0.45);
  EXPECT_TRUE(window(UIWindows::StoreWindow)->IsActive());  // its close lasts 0.5 s
  EXPECT_FALSE(window(UIWindows::ProfileWindow)->IsActive());
  run(0.1 + 1.0 / 60);
  EXPECT_FALSE(window(UIWindows::StoreWindow)->IsActive());
  run(0.6);
  EXPECT_TRUE(window(UIWindows::ProfileWindow)->IsActive());
  EXPECT_EQ(shown, 1);
}

TEST_F(ScreenManagerTest, ForceCloseMakesTheOpenWindowDisappearAtOnce) {
  c->ShowWindow(UIWindows::StoreWindow);
  run(0.6);
  // The third argument skips the closing slide: the old window is inactive before this call
  // returns, and the new one has been activated a frame later.
  c->ShowWindow(UIWindows::ProfileWindow, nullptr, true);
  EXPECT_FALSE(window(UIWindows::StoreWindow)->IsActive());
  frames(1);
  EXPECT_TRUE(window(UIWindows::ProfileWindow)->IsActive());
  EXPECT_TRUE(c->IsAnyWindowOpen());
}

TEST_F(ScreenManagerTest, MissingPanels) {
  // Only the list entry goes; the node stays in the scene. That is enough for the screen to count
  // as missing.
  c->screens.erase(c->screens.begin() + 2);  // no settings screen
  int called = 0;
  c->ShowScreen(UIScreens::SettingsScreen, [&] { ++called; });
  EXPECT_TRUE(logged("Error: Did not find the screen SettingsScreen"));
  c->ShowWindow(UIWindows::ChatWindow, [&] { ++called; });
  EXPECT_TRUE(logged("Error: Did not find the window ChatWindow"));
  // A failed show is logged and its callback is lost, unlike a failed hide, which still answers.
  // Code that hides one panel and goes on in the callback thus carries on even when that panel
  // does not exist.
  EXPECT_EQ(called, 0);
  c->HideScreen(UIScreens::SettingsScreen, false, [&] { ++called; });
  c->HideWindow(UIWindows::ChatWindow, [&] { ++called; });
  EXPECT_EQ(called, 2);  // a missing panel answers a hide at once
}

TEST_F(ScreenManagerTest, BannerFollowsThePanelComingInAndTheScreenWhenAWindowCloses) {
  auto& ads = AdsManager::instance();
  screen(UIScreens::MainMenuScreen)->showBannerAd = true;
  window(UIWindows::StoreWindow)->showBannerAd = false;
  c->ShowScreen(UIScreens::MainMenuScreen);
  // One frame is enough: the banner is decided when the panel starts to come in, not when its
  // slide is over.
  frames(1);
  EXPECT_TRUE(ads.bannerShowing());
  run(0.6);
  c->ShowWindow(UIWindows::StoreWindow);
  frames(1);
  EXPECT_FALSE(ads.bannerShowing());
  run(0.6);
  // The store's own flag stays false, so the banner can return only if the screen underneath is
  // asked again once the window starts to close.
  c->HideWindow(UIWindows::StoreWindow);
  frames(1);
  EXPECT_TRUE(ads.bannerShowing());  // the active screen's rule again
}

// A banner advert takes a strip at the foot of the screen: a window tall enough to reach into it
// goes without the banner, a shorter one keeps it.
TEST_F(ScreenManagerTest, AWindowReachingTheBannersStripLeavesTheBannerOut) {
  auto& ads = AdsManager::instance();
  screen(UIScreens::MainMenuScreen)->showBannerAd = true;
  // showBannerAd is not set by hand here, so what is tested is the value UIBuild::window works out
  // from the size it is given: 680 tall against 520.
  UIBuild::window(*c, scene, UIWindows::LeaderboardWindow, LKeys::LEADERBOARD, {900, 680});
  UIBuild::window(*c, scene, UIWindows::TitleNewsWindow, LKeys::NEWS, {820, 520});
  c->ShowScreen(UIScreens::MainMenuScreen);
  run(0.6);
  const struct {
    UIWindows window;
    bool banner;
  } cases[] = {{UIWindows::LeaderboardWindow, false}, {UIWindows::TitleNewsWindow, true}};
  // Both cases begin with the menu's banner up, so the tall window has to take it down and the
  // short one has to leave it alone.
  for (const auto& k : cases) {
    c->ShowWindow(k.window);
    frames(1);
    EXPECT_EQ(ads.bannerShowing(), k.banner) << toString(k.window);
    run(0.6);
    c->HideWindow(k.window);
    run(0.6);
    EXPECT_TRUE(ads.bannerShowing()) << "the menu's own rule again";
  }
}

TEST_F(ScreenManagerTest, BackKeyReachesHandleBackOnlyWhileEnabled) {
  engine::Input::key(engine::Key::Back);
  EXPECT_EQ(c->backs, 1);
  // The switch acts at once, with no frame in between, and presses made while disabled are not
  // counted.
  c->setEnabled(false);
  engine::Input::key(engine::Key::Back);
  EXPECT_EQ(c->backs, 1);
}

TEST_F(ScreenManagerTest, APanelDestroyedMidSlideDoesNotLeaveTheLockSet) {
  c->ShowScreen(UIScreens::MainMenuScreen);
  frames(1);
  ASSERT_TRUE(Game::tweeningUI);
  // Destroyed in the middle of the slide, which now cannot reach the end where the lock is
  // normally released. The lock lives in Game and outlasts the scene; left set, it would make
  // later show and hide requests be dropped.
  scene->destroy();
  frames(1);
  EXPECT_FALSE(Game::tweeningUI);
  // The active screen is held outside the scene as well, and has to be cleared so that nobody
  // follows a pointer to a destroyed screen.
  EXPECT_EQ(Game::activeScreen(), nullptr);
}

TEST_F(ScreenManagerTest, TheGuardsShowTheirDialogOnlyWhenAsked) {
  engine::Platform::setForceOffline(true);
  EXPECT_FALSE(c->CheckIfConnectedToInternet(false));
  EXPECT_FALSE(c->CheckIfLoggedInToCurrentSession(false));
  engine::Platform::setForceOffline(false);
  EXPECT_TRUE(c->CheckIfConnectedToInternet(true));
  // The login check asks a function that is set from outside, so a test can answer it without a
  // server.
  UIServices::setSessionLogin([] { return true; });
  EXPECT_TRUE(c->CheckIfLoggedInToCurrentSession(true));
}

}  // namespace
