// The player's name in the menu's profile chip and in the profile window keeps to its box however
// long it is: what is drawn is cut with "…" to the box, in the font it is drawn in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "EngineFixture.h"
#include "ShellReset.h"
#include "ShippedSkins.h"
#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIServices.h"
#include "ui/UIWindow.h"

using namespace hearts;

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// In every shipped skin: each build mode reaches the menu and the profile window its own way.
class MenuNameFit : public EngineFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("hearts-menu-name-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    resetUi(dir / "prefs.txt", GetParam());
    returningPlayer();
    engine::Preferences::instance().setInt("coins", 1000);
    GameManager::reset();
    GameConsts::resetSettings();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
    UIServices::reset();
    Game::reset();
    PlayFabManager::instance().reset();
  }
  std::filesystem::path dir;
};

void expectCutToItsBox(engine::Label* label, const std::string& name) {
  ASSERT_NE(label, nullptr);
  const std::string drawn = label->shownText();
  EXPECT_EQ(label->layout().lines, 1) << drawn;
  EXPECT_LE(label->layout().size.x, label->area().w + 0.5f) << drawn;
  ASSERT_GT(drawn.size(), kEllipsis.size());
  EXPECT_EQ(drawn.substr(drawn.size() - kEllipsis.size()), kEllipsis) << drawn;
  EXPECT_EQ(name.rfind(drawn.substr(0, drawn.size() - kEllipsis.size()), 0), 0u) << "the name's start: " << drawn;
}

}  // namespace

TEST_P(MenuNameFit, TheMenuChipAndTheProfileWindowCutALongNameToTheirBoxes) {
  // Forty characters: one word for the chip, which shows the first word, and the whole for the window.
  const std::string word = "WilhelminaBartholomewFeatherstonehaughXY";
  const std::string name = word + " Featherstonehaugh-Wolfeschlegelsteinhausen";
  ASSERT_EQ(word.size(), 40u);
  PlayerProfile::setPlayerName(name);
  registerIntroScene();
  ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
  auto* menu = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
  ASSERT_NE(menu, nullptr);
  run(menu->splashScreenDisplayDuration + 1.2);
  ASSERT_EQ(Game::uiScreen, UIScreens::MainMenuScreen);

  {
    SCOPED_TRACE("menu chip");
    EXPECT_EQ(menu->mainMenuProfileNameLabel->text(), word);
    expectCutToItsBox(menu->mainMenuProfileNameLabel, word);
  }
  {
    SCOPED_TRACE("menu chip, after a rename");
    const std::string renamed = "Bartholomew" + word;
    PlayerProfile::setPlayerName(renamed + " Smith");
    frames(1);
    EXPECT_EQ(menu->mainMenuProfileNameLabel->text(), renamed) << "the first word, as at the start";
    expectCutToItsBox(menu->mainMenuProfileNameLabel, renamed);
    PlayerProfile::setPlayerName(name);
  }
  menu->ShowPlayerProfileWindow();
  run(1.0);
  ASSERT_TRUE(menu->GetWindow(UIWindows::ProfileWindow)->IsActive());
  {
    SCOPED_TRACE("profile window");
    EXPECT_EQ(menu->profileWindowPlayerNameLabel->text(), name);
    expectCutToItsBox(menu->profileWindowPlayerNameLabel, name);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedSkins, MenuNameFit, ::testing::ValuesIn(testskins::names()), testskins::testName);
