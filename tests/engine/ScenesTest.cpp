/*
 * Checks when scene changes take effect: registered builders fill a scene's root, and requested
 * loads wait for the end of the frame. A plain load replaces what was there, an additive one joins
 * it, and persistent nodes outlive both.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scenes.h"

using namespace engine;

namespace {
struct Counter : Component {
  // Shared by all instances, so it can be read after they are gone and must be zeroed first.
  static inline int destroyed = 0;
  void onDestroy() override { ++destroyed; }
};
}  // namespace

class ScenesTest : public EngineFixture {};

TEST_F(ScenesTest, LoadReplacesScenesAtFrameEndAndKeepsPersistentNodes) {
  Scenes::registerScene("Intro", [](Node& r) { r.createChild("menu")->addComponent<Counter>(); });
  Scenes::registerScene("Table", [](Node& r) { r.createChild("cards"); });
  Scenes::registerScene("HUD", [](Node& r) { r.createChild("hud"); });
  Counter::destroyed = 0;
  Scenes::persistent().createChild("GameManager");
  // Passing true loads at once, with no frame in between.
  ASSERT_TRUE(Scenes::load("Intro", true));
  EXPECT_TRUE(Scenes::isLoaded("Intro"));
  Scenes::load("Table");
  EXPECT_TRUE(Scenes::isLoaded("Intro")) << "nothing changes before the frame ends";
  Scenes::loadAdditive("HUD");
  frames(1);
  EXPECT_FALSE(Scenes::isLoaded("Intro"));
  EXPECT_EQ(Counter::destroyed, 1);
  EXPECT_TRUE(Scenes::isLoaded("Table"));
  EXPECT_TRUE(Scenes::isLoaded("HUD"));
  EXPECT_EQ(Scenes::active(), "Table");
  EXPECT_NE(Scenes::persistent().find("GameManager"), nullptr);
  EXPECT_FALSE(Scenes::load("Nowhere"));
}
