// The table's HUD screens, their windows and the result panel: every keyed label fits its own box in
// every language, and the help pages fit theirs.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "KeyedLabelFit.h"
#include "ShippedSkins.h"
#include "engine/Label.h"

// In every shipped skin: the skins may style the table's texts differently.
class HudTextFit : public HudFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  HudTextFit() { skin_ = GetParam(); }
};

TEST_P(HudTextFit, EveryKeyedLabelFitsItsOwnBoxInEveryLanguage) {
  open(4, 3);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }));  // the result rows exist once a round has closed
  size_t hudLabels = 0, tableLabels = 0;
  auto hud = testfit::keyedLabelOverflows(*engine::Scenes::root("GameSceneHUD"), hudLabels);
  EXPECT_TRUE(hud.empty()) << testfit::lines(hud);
  EXPECT_GT(hudLabels, 10u);
  auto table = testfit::keyedLabelOverflows(*engine::Scenes::root("GameScene"), tableLabels);
  EXPECT_TRUE(table.empty()) << testfit::lines(table);
}

// The help pages are prose, not keyed labels: each must still fit its page, the how-to-play page
// sharing its window with the hand-arranging demonstration.
TEST_P(HudTextFit, EveryHelpPageFitsItsPageInEveryLanguage) {
  open(4, 3);
  frames(2);
  struct Page {
    const char* name;
    engine::Label* text;
  };
  const Page pages[] = {{"rules", hud()->rulesText}, {"how to play", hud()->howToPlayText}};
  for (int l = 0; l < hearts::kLanguageCount; ++l) {
    hearts::Localization::SetLanguage(static_cast<hearts::GD_LangCode>(l));
    frames(1);
    for (const Page& p : pages) {
      SCOPED_TRACE(std::string(p.name) + " " + hearts::toString(static_cast<hearts::GD_LangCode>(l)));
      ASSERT_NE(p.text, nullptr);
      ASSERT_FALSE(p.text->text().empty());
      engine::Rect box = p.text->node()->localRect();
      engine::Vec2 size = p.text->preferredSize();
      EXPECT_LE(size.x, box.w + 0.5f);
      EXPECT_LE(size.y, box.h + 0.5f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedSkins, HudTextFit, ::testing::ValuesIn(testskins::names()), testskins::testName);
