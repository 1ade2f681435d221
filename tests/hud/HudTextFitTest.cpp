// The table's HUD screens, their windows and the result panel: every keyed label fits its own box in
// every language.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "KeyedLabelFit.h"

TEST_F(HudFixture, EveryKeyedLabelFitsItsOwnBoxInEveryLanguage) {
  open(4, 3);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }));  // the result rows exist once a round has closed
  for (const char* scene : {"GameSceneHUD", "GameScene"}) {
    size_t count = 0;
    auto overflows = testfit::keyedLabelOverflows(*engine::Scenes::root(scene), count);
    EXPECT_TRUE(overflows.empty()) << scene << "\n" << testfit::lines(overflows);
    if (std::string(scene) == "GameSceneHUD") EXPECT_GT(count, 10u);
  }
}
