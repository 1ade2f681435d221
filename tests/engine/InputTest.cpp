/*
 * Feeds raw pointer, key and text events into the engine and checks who receives them and in what
 * order. Boxes that catch the pointer are placed in the tree, recorders on them append each
 * callback to the fixture's shared log, and the log is compared as a whole, so a missing, extra or
 * misplaced call fails. Between them the tests cover draw order, bubbling to a parent, drag
 * against click, hidden, blocked or clipped nodes, and a handler destroyed while pressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ClipRect.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Writes through a pointer to a log it does not own, so the log must outlive the component. With
// drags false it declines drags, as the click tests need.
struct Recorder : Component, PointerHandler {
  std::vector<std::string>* log;
  std::string name;
  bool drags;
  Recorder(std::vector<std::string>* l, std::string n, bool d = false) : log(l), name(std::move(n)), drags(d) {}
  void onPointerDown(const PointerEvent&) override { log->push_back(name + ".down"); }
  void onPointerUp(const PointerEvent&) override { log->push_back(name + ".up"); }
  void onPointerClick(const PointerEvent&) override { log->push_back(name + ".click"); }
  bool handlesDrag() const override { return drags; }
  void onBeginDrag(const PointerEvent&) override { log->push_back(name + ".begin"); }
  void onDrag(const PointerEvent&) override { log->push_back(name + ".drag"); }
  void onEndDrag(const PointerEvent&) override { log->push_back(name + ".end"); }
};

class InputTest : public EngineFixture {
 protected:
  Node* box(Node* parent, const char* name, Vec2 at, Vec2 size) {
    Node* n = parent->createChild(name);
    n->setLocalPosition(Vec3(at));
    // The position is the box's centre: at {100, 100} with size {100, 100} it covers 50 to 150 on
    // both axes. Without raycastTarget the panel would not catch the pointer.
    n->addComponent<Panel>(Color::white(), 4, size)->raycastTarget = true;
    return n;
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(InputTest, TopmostInDrawOrderTakesTheClick) {
  // Under spans x 50 to 150 and over spans 70 to 170, so 130 lies in both while 60 lies in under
  // alone.
  Node* under = box(&root(), "under", {100, 100}, {100, 100});
  Node* over = box(&root(), "over", {120, 100}, {100, 100});
  under->addComponent<Recorder>(&log, "under");
  over->addComponent<Recorder>(&log, "over");
  Input::pointerDown({130, 100});
  Input::pointerUp({130, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"over.down", "over.up", "over.click"}));
  log.clear();
  // Moving under to the end of the sibling list draws it last, which puts it on top without moving
  // either box.
  under->setAsLastSibling();
  Input::pointerDown({130, 100});
  Input::pointerUp({130, 100});
  EXPECT_EQ(log.front(), "under.down");
  log.clear();
  Input::pointerDown({60, 100});  // only under reaches there
  Input::pointerUp({400, 400});   // released elsewhere: no click
  EXPECT_EQ(log, (std::vector<std::string>{"under.down", "under.up"}));
}

TEST_F(InputTest, PressOnAChildReachesTheFirstHandlerUpTheTree) {
  Node* panel = box(&root(), "panel", {300, 300}, {200, 200});
  panel->addComponent<Recorder>(&log, "panel");
  Node* icon = box(panel, "icon", {0, 0}, {40, 40});  // catches the pointer, handles nothing
  (void)icon;
  Input::pointerDown({300, 300});
  Input::pointerUp({300, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"panel.down", "panel.up", "panel.click"}));
}

TEST_F(InputTest, MotionPastTheThresholdBecomesADragAndNotAClick) {
  Node* card = box(&root(), "card", {200, 200}, {80, 120});
  card->addComponent<Recorder>(&log, "card", true);
  Input::pointerDown({200, 200});
  Input::pointerMove({202, 201});  // a shaky tap is still a tap
  EXPECT_EQ(log, (std::vector<std::string>{"card.down"}));
  // This one move crosses the threshold and logs both begin and drag; the next logs only a drag.
  // On release the end comes before the up, and no click follows.
  Input::pointerMove({230, 150});
  Input::pointerMove({260, 100});
  Input::pointerUp({260, 100});
  EXPECT_EQ(log,
            (std::vector<std::string>{"card.down", "card.begin", "card.drag", "card.drag", "card.end", "card.up"}));
}

TEST_F(InputTest, HiddenOrBlockedNodesCatchNothing) {
  Node* a = box(&root(), "a", {50, 50}, {60, 60});
  a->addComponent<Recorder>(&log, "a");
  EXPECT_EQ(Input::raycast({50, 50}), a);
  a->setActive(false);
  EXPECT_EQ(Input::raycast({50, 50}), nullptr);
  a->setActive(true);
  // The group sits on the node itself and blocks the hit although the node is active again and its
  // panel is still a target.
  a->addComponent<Group>()->blocksRaycasts = false;
  EXPECT_EQ(Input::raycast({50, 50}), nullptr);
  Input::pointerDown({50, 50});
  Input::pointerUp({50, 50});
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, HandlerDestroyedMidPressIsForgotten) {
  Node* a = box(&root(), "a", {50, 50}, {60, 60});
  a->addComponent<Recorder>(&log, "a", true);
  Input::pointerDown({50, 50});
  a->destroy();
  // Destruction takes effect at the end of a frame, so one must pass before the pointer moves. The
  // press is still held then, and neither the move nor the release may reach the dead recorder.
  frames(1);
  Input::pointerMove({120, 120});
  Input::pointerUp({120, 120});
  EXPECT_EQ(log, (std::vector<std::string>{"a.down"}));
}

TEST_F(InputTest, BackKeyAndTextReachTheirListeners) {
  int backs = 0;
  std::string typed;
  // The subscriptions are held in locals because dropping one unsubscribes its listener.
  auto s1 = Input::onBack().subscribe([&] { ++backs; });
  auto s2 = Input::onText().subscribe([&](const std::string& t) { typed += t; });
  Input::key(Key::Back);
  Input::key(Key::Enter);
  Input::text("Zoë");
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(typed, "Zoë");
}

// A list's row cut off at the list's edge is hidden there, so a press on that part must reach
// whatever lies under it instead.
TEST_F(InputTest, APressOutsideAClipMissesWhatTheClipHides) {
  Node* under = box(&root(), "under", {100, 40}, {200, 40});
  under->addComponent<Recorder>(&log, "under");
  Node* view = root().createChild("view");
  // The view covers y 50 to 250. The row is centred on the view's top edge and is 120 tall, so it
  // covers y -10 to 110 and its upper part sticks out. Under covers y 20 to 60, so both presses
  // fall on it as well, and only the clip decides which node gets the first one.
  view->rect() = RectTransform::fixed({0, 0}, {100, 150}, {200, 200});
  view->addComponent<ClipRect>();
  Node* row = view->createChild("row");
  row->rect() = RectTransform::fixed({0.5f, 0}, {0, 0}, {200, 120});
  row->addComponent<Panel>(Color::white(), 4)->raycastTarget = true;
  row->addComponent<Recorder>(&log, "row");
  Input::pointerDown({100, 40});  // on the row, above the view's top edge at 50
  Input::pointerUp({100, 40});
  Input::pointerDown({100, 55});  // on the row, inside the view
  Input::pointerUp({100, 55});
  EXPECT_EQ(log,
            (std::vector<std::string>{"under.down", "under.up", "under.click", "row.down", "row.up", "row.click"}));
}
