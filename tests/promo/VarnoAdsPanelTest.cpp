// The cross-promotion panel on its own: how it flies in and out, and its own check-out button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "ShellReset.h"
#include "TempDir.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "promo/PromoWindows.h"
#include "promo/UIVarnoAdsPanel.h"
#include "ui/Localization.h"
#include "ui/SceneCanvas.h"
#include "ui/UIButton.h"
#include "ui/UIController.h"

using namespace hearts;

namespace {

class VarnoAdsPanel : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    resetUi(dir.file("prefs.txt"));
    engine::Platform::setHeadless(true);  // an address is remembered, no browser started
    ASSERT_TRUE(Localization::Init());
    engine::Node* canvas = SceneCanvas::create(root());
    controller = canvas->addComponent<UIController>();
    promo = PromoWindows::build(*controller, canvas);
    panel = promo.varnoAds;
    const char* assets = std::getenv("HEARTS_ASSETS");
    std::ifstream in(std::filesystem::path(assets ? assets : "assets") / "promo" / "banner_spades_night.png",
                     std::ios::binary);
    banner = engine::App::renderer()->textureFromMemory(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(banner);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Preferences::instance().reset();
    UIServices::reset();
    Game::reset();
  }
  engine::Vec2 dialogAt() const { return panel->dialog->rect().anchoredPosition; }
  engine::Vec2 buttonAt() const { return panel->visitStoreButton->rect().anchoredPosition; }
  float alpha() const { return panel->panel->alpha; }

  backendtest::TempDir dir{"hearts-varno"};
  UIController* controller = nullptr;
  PromoWindows promo;
  UIVarnoAdsPanel* panel = nullptr;
  std::shared_ptr<engine::Texture> banner;
};

TEST_F(VarnoAdsPanel, FliesInOvershootingAndItsButtonOpensTheAddressItWasGiven) {
  const engine::Vec2 dialogRest = panel->dialogInitPos, buttonRest = panel->visitStoreButtonInitPos;
  ASSERT_FALSE(panel->node()->activeSelf());
  panel->InitWindow(banner, "https://apps.example.org/get/spades_night");
  frames(1);
  EXPECT_TRUE(panel->node()->activeSelf()) << "active from the fade's first frame";
  run(0.1);
  EXPECT_LT(dialogAt().y, dialogRest.y) << "the banner comes down from above";
  EXPECT_EQ(buttonAt().y, UIVarnoAdsPanel::kButtonAway.y) << "the button waits its 0.2 s";
  EXPECT_GT(alpha(), 0.f);
  EXPECT_LT(alpha(), 1.f);
  float lowest = dialogAt().y;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    lowest = std::max(lowest, dialogAt().y);
  }
  EXPECT_GT(lowest, dialogRest.y + 1) << "ease-out-back passes its rest before settling";
  run(1.2);
  EXPECT_EQ(dialogAt().y, dialogRest.y);
  EXPECT_EQ(buttonAt().y, buttonRest.y);
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  EXPECT_NEAR(std::fmod(panel->closeStoreButton->localRotation(), 360.f), 0.f, 0.01f) << "one whole turn";

  panel->checkOutButton->onButtonPress.raise();
  EXPECT_EQ(engine::Platform::lastOpenedUrl(), "https://apps.example.org/get/spades_night");
}

TEST_F(VarnoAdsPanel, ClosingSlidesTheBannerUpAndTheButtonDownAndLeavesItInactiveAfterHalfASecond) {
  panel->InitWindow(banner, "");
  run(1.6);
  const engine::Vec2 dialogRest = dialogAt(), buttonRest = buttonAt();
  ASSERT_EQ(dialogRest.y, panel->dialogInitPos.y);
  ASSERT_EQ(buttonRest.y, panel->visitStoreButtonInitPos.y);
  // What a tap raises once the button's press animation is over.
  panel->closeButton->onButtonPress.raise();
  run(0.25);
  EXPECT_LT(dialogAt().y, dialogRest.y - 100) << "up";
  EXPECT_GT(buttonAt().y, buttonRest.y + 100) << "down";
  EXPECT_GT(alpha(), 0.f);
  EXPECT_LT(alpha(), 1.f);
  EXPECT_TRUE(panel->node()->activeSelf());
  run(0.27);
  EXPECT_FALSE(panel->node()->activeSelf());
  EXPECT_EQ(engine::Platform::lastOpenedUrl(), "") << "no address, nothing opened";
}

}  // namespace
