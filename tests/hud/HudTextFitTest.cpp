// The table's HUD screens, their windows and the result panel: every keyed label fits its own box in
// every language.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "KeyedLabelFit.h"

TEST_F(HudFixture, EveryKeyedLabelFitsItsOwnBoxInEveryLanguage) {
  open(4, 3);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }));  // the result rows exist once a round has closed
  size_t hudLabels = 0, tableLabels = 0;
  auto hud = testfit::keyedLabelOverflows(*engine::Scenes::root("GameSceneHUD"), hudLabels);
  EXPECT_TRUE(hud.empty()) << testfit::lines(hud);
  EXPECT_GT(hudLabels, 10u);
  auto table = testfit::keyedLabelOverflows(*engine::Scenes::root("GameScene"), tableLabels);
  EXPECT_TRUE(table.empty()) << testfit::lines(table);
}
