/*
 * Checks the node tree: transforms under reparenting, anchored rectangles, component lifecycle,
 * sibling order and path lookups. Lifecycle tests attach loggers that write each hook into a
 * journal owned by the running fixture, then step whole frames, since start, update and
 * destruction happen only as frames pass. The last test leaves a populated world behind at process
 * exit and expects a normal exit code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// Points at the running fixture's log and is set in SetUp. Logger hooks use it without a null
// check, so loggers belong only in NodeTest tests.
std::vector<std::string>* journal = nullptr;

struct Logger : Component {
  explicit Logger(std::string n) : name(std::move(n)) {}
  std::string name;
  int updates = 0;
  void awake() override { journal->push_back(name + ".awake"); }
  void onEnable() override { journal->push_back(name + ".enable"); }
  void start() override { journal->push_back(name + ".start"); }
  // Counted rather than logged, so that the journal holds only lifecycle changes however many
  // frames run.
  void update(float) override { ++updates; }
  void onDisable() override { journal->push_back(name + ".disable"); }
  void onDestroy() override { journal->push_back(name + ".destroy"); }
};

class NodeTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The base set-up must still run, since this override replaces it.
    EngineFixture::SetUp();
    journal = &log;
  }
  std::vector<std::string> log;
};

void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

}  // namespace

TEST_F(NodeTest, ReparentingKeepsTheWorldPlaceWhenAsked) {
  Node* a = root().createChild("a");
  a->setLocalPosition({100, 50});
  a->setLocalRotation(90);
  a->setLocalScale(2);
  Node* b = root().createChild("b");
  b->setLocalPosition({-30, 10});
  Node* card = a->createChild("card");
  card->setLocalPosition({10, 0});  // a's x axis points down the screen after 90 degrees
  // Scale 2 turns {10, 0} into {20, 0}, the rotation by 90 degrees turns that into {0, 20}, and
  // a's position {100, 50} brings it to {100, 70}.
  expectNear(card->worldPosition(), {100, 70});
  EXPECT_NEAR(card->worldRotation(), 90, 1e-3);

  card->setParent(b, true);
  EXPECT_EQ(card->parent(), b);
  expectNear(card->worldPosition(), {100, 70});
  // Since b has no rotation or scale, the new local place is the world place less b's: {100 + 30,
  // 70 - 10}.
  expectNear(card->localPosition().xy(), {130, 60});
  EXPECT_NEAR(card->worldScale().x, 2, 1e-3);

  card->setParent(a, false);  // keeps its local values instead
  expectNear(card->localPosition().xy(), {130, 60});
  EXPECT_FALSE(card->setParent(card, true));  // no cycles
  // The card is a's child here, so this would close a loop through two nodes; it must be refused
  // and leave a under the root.
  a->setParent(card, true);
  EXPECT_EQ(a->parent(), &root());
}

TEST_F(NodeTest, RectTransformPlacesChildrenByAnchorsAndPivot) {
  Node* canvas = root().createChild("canvas");
  canvas->setRect(RectTransform::fixed({0, 0}, {0, 0}, {800, 600}, {0, 0}));
  Node* bar = canvas->createChild("bar");
  bar->setRect(RectTransform::stretch());
  bar->rect().anchorMin = {0, 1};
  bar->rect().anchorMax = {1, 1};
  bar->rect().pivot = {0.5f, 1};
  // Both anchors lie on the canvas's bottom edge and span its full width, so the width is 800 - 40
  // = 760 and the height is 80 alone. Pivot y of 1 puts the bar's bottom on that edge, hence its
  // top at 600 - 80 = 520.
  bar->rect().sizeDelta = {-40, 80};  // 20 px in from each side, 80 tall, hanging from the bottom
  bar->rect().anchoredPosition = {0, 0};
  Rect r = bar->worldRect();
  EXPECT_NEAR(r.x, 20, 1e-3);
  EXPECT_NEAR(r.w, 760, 1e-3);
  EXPECT_NEAR(r.y, 520, 1e-3);
  EXPECT_NEAR(r.h, 80, 1e-3);

  Node* button = bar->createChild("button");
  // The anchor is the middle of the bar's right edge, {780, 560}. Moved 60 left, the button's
  // centre is {720, 560}, and half its size less gives the corner {670, 540}.
  button->setRect(RectTransform::fixed({1, 0.5f}, {-60, 0}, {100, 40}));
  Rect b = button->worldRect();
  EXPECT_NEAR(b.x, 20 + 760 - 60 - 50, 1e-3);
  EXPECT_NEAR(b.y, 520 + 40 - 20, 1e-3);

  // Offsets run from the anchors to the corners: 10 in from each side leaves 800 - 20 = 780, and
  // the top lies 100 above the bottom edge.
  bar->rect().setOffsets({10, -100}, {-10, 0});
  EXPECT_NEAR(bar->worldRect().w, 780, 1e-3);
  EXPECT_NEAR(bar->worldRect().h, 100, 1e-3);
  // Setting a position on an interface node moves its anchored position.
  button->setLocalPosition({0, 0, 0});
  EXPECT_NEAR(button->worldPosition().x, bar->worldMatrix().apply({0, 0}).x, 1e-3);
}

TEST_F(NodeTest, LifecycleHooksFollowActivityAndDestroyAtEndOfFrame) {
  Node* parent = root().createChild("parent");
  Node* child = parent->createChild("child");
  auto* c = child->addComponent<Logger>("c");
  // Awake and enable run inside addComponent; start waits for the next frame, just before the
  // first update.
  EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.enable"}));
  frames(1);
  EXPECT_EQ(log.back(), "c.start");
  EXPECT_EQ(c->updates, 1);

  parent->setActive(false);
  EXPECT_EQ(log.back(), "c.disable");
  frames(3);
  EXPECT_EQ(c->updates, 1) << "inactive components do not update";
  // Switched off while its parent is inactive, so the parent's return must not enable it: a
  // component runs only when its own flag and its nodes' activity both allow it.
  c->setEnabled(false);
  parent->setActive(true);
  EXPECT_EQ(log.back(), "c.disable") << "a disabled component stays off";
  c->setEnabled(true);
  EXPECT_EQ(log.back(), "c.enable");

  log.clear();
  parent->destroy();
  EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
  // The node stays in the tree until the frame ends, so code running in between still finds it.
  EXPECT_EQ(root().childCount(), 1u);
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.destroy"}));
  EXPECT_EQ(root().childCount(), 0u);
}

TEST_F(NodeTest, SiblingOrderAndLookups) {
  Node* table = root().createChild("table");
  for (const char* n : {"a", "b", "c"}) table->createChild(n);
  // The order goes from a, b, c to b, c, a, and moving c to index 0 then gives c, b, a.
  table->find("a")->setAsLastSibling();
  EXPECT_EQ(table->child(0)->name(), "b");
  EXPECT_EQ(table->child(2)->name(), "a");
  table->find("c")->setSiblingIndex(0);
  EXPECT_EQ(table->child(0)->name(), "c");
  table->find("b")->createChild("deep");
  EXPECT_NE(root().findDeep("table/b/deep"), nullptr);
  EXPECT_EQ(root().findDeep("table/x/deep"), nullptr);
}

TEST_F(NodeTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdate) {
  struct Spawner : Component {
    Logger* spawned = nullptr;
    void update(float) override {
      // Adds the logger only once, from inside the update pass, so the component list grows while
      // the world is working through it.
      if (!spawned) spawned = node()->addComponent<Logger>("late");
    }
  };
  auto* s = root().createChild("s")->addComponent<Spawner>();
  frames(1);
  ASSERT_NE(s->spawned, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"late.awake", "late.enable", "late.start"}));
  // One frame was run, so the newcomer was both started and updated in the frame that created it.
  EXPECT_EQ(s->spawned->updates, 1);
}

TEST(WorldExit, AProcessThatExitsWithALiveSceneEndsCleanly) {
  // The threadsafe style runs the statement in a freshly started process, so the exit acts on a
  // world that no earlier test has touched.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit runs static destructors but does not unwind the stack, so the nodes and their
  // components are still alive when teardown begins. A crash there would change the exit code and
  // fail the test.
  EXPECT_EXIT(
      {
        struct Ticker : Component {
          void update(float) override {}
        };
        Node* n = World::instance().root().createChild("left alive");
        n->addComponent<Ticker>();
        n->createChild("child")->addComponent<Ticker>();
        World::instance().update(0.f);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
