// The pause screen's Share button: clear of the other buttons, and a tap shares a link to the game
// (the desktop's share dialog is the clipboard, with a toast), drawn for a look at it.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "HudFixture.h"
#include "engine/App.h"
#include "engine/Label.h"

using namespace hearts;

namespace {

// Depth-first search that tests a node before its children and returns the first hit, or nullptr
// when the subtree has none. The name alone is not enough: the direct parent's name must match
// too, so a node without a parent is never a hit.
engine::Node* findNamed(engine::Node* n, const std::string& name, const std::string& parent) {
  if (n->name() == name && n->parent() && n->parent()->name() == parent) return n;
  for (const auto& c : n->children())
    if (engine::Node* hit = findNamed(c.get(), name, parent)) return hit;
  return nullptr;
}

// Strict comparisons, so boxes that merely touch do not overlap: with a.x = 0, a.w = 10 and b.x =
// 10, the test 10 < 10 fails and the result is false.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(HudFixture, ThePauseScreensShareButtonCopiesTheLinkWithAToast) {
  engine::AppOptions o;
  o.headless = true;
  o.offscreen = true;
  engine::App app(o);
  ASSERT_TRUE(app.init());
  open(4, 3, false);
  run(1.0);
  hud()->TogglePauseScreen();
  run(1.0);
  ASSERT_EQ(Game::uiScreen, UIScreens::PauseScreen);
  engine::Node* hudRoot = engine::Scenes::root("GameSceneHUD");
  engine::Node* share = findNamed(hudRoot, "Share", "Card");
  ASSERT_NE(share, nullptr);
  const engine::Rect card = share->parent()->worldRect(), mine = share->worldRect();
  // Two opposite corners inside the card put the whole upright rectangle inside it.
  EXPECT_TRUE(card.contains(mine.min()) && card.contains(mine.min() + mine.size())) << "inside the card";
  for (const char* other : {"Rules", "HowToPlay", "ScoreSheet", "Resume", "Quit", "SFX"}) {
    engine::Node* n = share->parent()->find(other);
    ASSERT_NE(n, nullptr) << other;
    EXPECT_FALSE(overlap(mine, n->worldRect())) << other;
  }
  EXPECT_EQ(engine::Input::raycast(mine.center()), share) << "nothing lies over it";

  // Offline the player is told to connect, and nothing is copied.
  tap(share);
  run(0.6);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(dialog()->body->text(), Game::GetLocTxt(LKeys::CHECKCONNECTION));
  EXPECT_EQ(engine::Platform::lastCopiedText(), "");
  // The dialog has to be gone before the second tap, since the end of the test expects none
  // showing.
  dialog()->OnButtonYes();
  run(1.0);

  engine::Platform::setForceOffline(false);
  tap(share);
  run(0.5);
  EXPECT_EQ(engine::Platform::lastCopiedText(), "Hey Check this new " + GameSkinData::currentGameData().gameTitle +
                                                    " game out. Its addictive\n" +
                                                    GameSkinData::currentGameData().appShareURL);
  EXPECT_EQ(dialog()->toastText->text(), Game::GetLocTxt(LKeys::LINKCOPIED));
  // The toast's text hangs on the same dialog object, yet a toast does not count as a showing
  // dialog.
  EXPECT_FALSE(DialogBox::showingDialog());

  for (int i = 0; i < 10; ++i) app.frame(1.0 / 60);
  app.drawFrame();
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  const std::string file = std::string(HEARTS_SHOT_DIR) + "/pause-share-toast.png";
  ASSERT_TRUE(app.saveScreenshot(file));
  // Reading the picture back shows that a decodable image of the expected width was written,
  // beyond what saveScreenshot reports.
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1280);
  SDL_FreeSurface(s);
  // The scenes go while app, a local of this test, is still alive.
  engine::Scenes::reset();
}

}  // namespace
