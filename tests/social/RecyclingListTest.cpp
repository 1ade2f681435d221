// The recycling list on a real scroll view: bounded rows for long lists, every record shown once at
// its place while scrolling by finger and by glide, lists replaced mid-scroll, and the layout
// figures the list is built to.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EngineFixture.h"
#include "ListRig.h"

using hearts::Direction;
using listrig::Rig;
using listrig::rows;
using listrig::Shape;

namespace {

constexpr double kFrame = 1.0 / 60;

// Frames until the glide after a fling has stopped, checking the list after each; the glide of a
// released finger dies out within seconds of game time, so 20 s of frames is a generous bound.
::testing::AssertionResult glide(Rig& rig, std::set<int>* seen = nullptr) {
  for (int f = 0; f < 20 * 60; ++f) {
    engine::App::step(kFrame);
    if (auto ok = rig.consistent(); !ok) return ok << " while gliding";
    if (seen)
      for (int i : rig.visibleRecords()) seen->insert(i);
    if (rig.scroll->velocity() == engine::Vec2{0, 0}) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "still gliding";
}

// A finger on the list, moved `steps` times by `by` pixels towards the tail (negative: the head),
// one frame per move, then lifted.
::testing::AssertionResult drag(Rig& rig, float by, int steps, std::set<int>* seen = nullptr) {
  engine::Vec2 at = rig.centre();
  engine::Input::pointerDown(at);
  for (int i = 0; i < steps; ++i) {
    at = at + rig.fingerMove(by);
    engine::Input::pointerMove(at);
    engine::App::step(kFrame);
    if (auto ok = rig.consistent(); !ok) {
      engine::Input::pointerUp(at);
      return ok << " while dragging";
    }
    if (seen)
      for (int r : rig.visibleRecords()) seen->insert(r);
  }
  engine::Input::pointerUp(at);
  return ::testing::AssertionSuccess();
}

class RecyclingListTest : public EngineFixture {};

class RecyclingListShapeTest : public EngineFixture, public ::testing::WithParamInterface<Shape> {};

const Shape kShapes[] = {
    {.name = "VerticalDown", .padding = {}},
    {.name = "VerticalUp", .reverse = true, .activePadding = 50, .padding = {10, 10, 30, 40}},
    {.name = "HorizontalRight", .direction = Direction::Horizontal, .padding = {}, .view = {700, 300}},
    {.name = "HorizontalLeft",
     .direction = Direction::Horizontal,
     .reverse = true,
     .activePadding = 120,
     .padding = {25, 15, 5, 5},
     .view = {700, 300}},
    {.name = "VariedLengths", .activePadding = 80, .padding = {0, 0, 12, 12}, .varied = true},
};

// The most rows a list may keep: those a view plus its margins can overlap at once.
size_t mostRows(const Shape& s) {
  float view = s.direction == Direction::Vertical ? s.view.y : s.view.x;
  float shortest = s.varied ? 100.f : 200.f;
  return static_cast<size_t>(std::floor((view + 2 * s.activePadding) / (shortest + 20))) + 2;
}

// Finger drags with their glides from the head of the list to its tail and back: every record
// passes through the view, none is ever in two rows or missing from the view, every row sits at
// its record's place, and the way back makes no new row.
TEST_P(RecyclingListShapeTest, ScrollingToTheTailAndBackShowsEveryRecordOnceInItsPlace) {
  Rig rig(GetParam());
  const int n = 150;
  rig.fill(rows(n));
  ASSERT_TRUE(rig.consistent());
  EXPECT_EQ(rig.cells().front()->dataIndex, 0);
  std::set<int> seen;
  for (int i : rig.visibleRecords()) seen.insert(i);
  for (int flings = 0; rig.progress() < 1 && flings < 300; ++flings) {
    ASSERT_TRUE(drag(rig, 40, 5, &seen));
    ASSERT_TRUE(glide(rig, &seen));
  }
  ASSERT_FLOAT_EQ(rig.progress(), 1.f);
  EXPECT_EQ(seen.size(), static_cast<size_t>(n));
  EXPECT_EQ(*seen.rbegin(), n - 1);

  const int made = rig.made;
  const auto cells = rig.cellSet();
  EXPECT_LE(cells.size(), mostRows(GetParam()));
  seen.clear();
  for (int flings = 0; rig.progress() > 0 && flings < 300; ++flings) {
    ASSERT_TRUE(drag(rig, -40, 5, &seen));
    ASSERT_TRUE(glide(rig, &seen));
  }
  ASSERT_FLOAT_EQ(rig.progress(), 0.f);
  EXPECT_EQ(seen.size(), static_cast<size_t>(n));
  EXPECT_EQ(rig.made, made);
  EXPECT_EQ(rig.cellSet(), cells);
}

// A fling: released at speed, the list goes on moving for a while after the finger has gone, and the
// rows follow it, rebound rather than made anew.
TEST_P(RecyclingListShapeTest, AFlingKeepsGlidingAndTheRowsFollow) {
  Rig rig(GetParam());
  rig.fill(rows(500));
  ASSERT_TRUE(drag(rig, 30, 3));  // settles the row count past the head
  ASSERT_TRUE(glide(rig));
  const int made = rig.made;
  const auto cells = rig.cellSet();
  float atStart = rig.progress();
  ASSERT_TRUE(drag(rig, 60, 6));
  float released = rig.progress();
  EXPECT_GT(released, atStart);
  int firstAtRelease = rig.cells().front()->dataIndex;
  for (int f = 0; f < 10; ++f) {
    engine::App::step(kFrame);
    ASSERT_TRUE(rig.consistent()) << "frame " << f;
  }
  EXPECT_GT(rig.progress(), released);  // still moving with the finger gone
  ASSERT_TRUE(glide(rig));
  EXPECT_GT(rig.cells().front()->dataIndex, firstAtRelease);
  EXPECT_EQ(rig.made, made);
  EXPECT_EQ(rig.cellSet(), cells);
}

// Positions set by code, far apart: the rows land where passing through every record on the way
// would have left them, each bound once at most, and scrolling on from there by finger is seamless.
TEST_P(RecyclingListShapeTest, JumpsLandTheRowsInPlace) {
  Rig rig(GetParam());
  rig.fill(rows(2000));
  ASSERT_TRUE(drag(rig, 40, 8));
  ASSERT_TRUE(glide(rig));
  const auto cells = rig.cellSet();
  for (float at : {1.f, 0.f, 0.5f, 0.2f, 0.8f, 0.79f, 0.f}) {
    SCOPED_TRACE(at);
    int binds = rig.binds();
    rig.jumpTo(at);
    EXPECT_LE(rig.binds() - binds, static_cast<int>(cells.size()));
    ASSERT_TRUE(rig.consistent());
    ASSERT_TRUE(drag(rig, at > 0.5f ? -30.f : 30.f, 5));
    ASSERT_TRUE(glide(rig));
  }
  EXPECT_EQ(rig.cellSet(), cells);
}

// Records added at the end or taken away, and the list reloaded without a reset: it stays where it
// was when it can, goes back to its new end when it must, and shows the records as they now are.
TEST_P(RecyclingListShapeTest, ReloadingInPlaceFollowsRecordsAddedOrTakenAway) {
  struct Case {
    const char* name;
    int before, after;
    float at;
  };
  const Case cases[] = {{"more at the end", 100, 160, 0.5f},
                        {"fewer, beyond the new end", 100, 12, 1.f},
                        {"fewer, still in range", 100, 80, 0.3f},
                        {"none left", 100, 0, 0.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(GetParam());
    rig.fill(rows(c.before));
    rig.jumpTo(c.at);
    ASSERT_TRUE(glide(rig));
    const engine::Vec2 position = rig.content->rect().anchoredPosition;
    rig.list->cellData = rows(c.after, 500);
    rig.reloadInPlace();
    ASSERT_TRUE(rig.consistent());
    if (c.after > c.before && !GetParam().reverse) {
      EXPECT_EQ(rig.content->rect().anchoredPosition, position);
    }
    if (c.after < c.before && c.at == 1.f) {
      EXPECT_FLOAT_EQ(rig.progress(), 1.f);
    }
    // And it scrolls on from there.
    ASSERT_TRUE(drag(rig, -40, 5));
    ASSERT_TRUE(glide(rig));
    ASSERT_TRUE(drag(rig, 40, 5));
    ASSERT_TRUE(glide(rig));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecyclingListShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Ten thousand records: wherever the list is taken, by finger or by position, it keeps the same five
// rows (a 600 view and 100 beyond each end over rows of 200 and gaps of 20) and shows the right ones.
TEST_F(RecyclingListTest, TenThousandRecordsKeepTheRowsThatCoverTheViewAndItsMargin) {
  Shape shape = listrig::named("Long");
  shape.activePadding = 100;
  Rig rig(shape);
  rig.fill(rows(10000));
  ASSERT_TRUE(drag(rig, 50, 6));
  ASSERT_TRUE(glide(rig));
  ASSERT_EQ(rig.cells().size(), 5u);
  const auto cells = rig.cellSet();
  for (float at : {0.25f, 0.5f, 0.9999f, 1.f, 0.37f, 0.f, 0.6f, 0.6001f}) {
    SCOPED_TRACE(at);
    // However far the jump, each row is bound once at most: no record passed on the way.
    int binds = rig.binds();
    rig.scroll->setVerticalNormalizedPosition(at);
    EXPECT_LE(rig.binds() - binds, 5);
    engine::App::step(kFrame);
    ASSERT_TRUE(rig.consistent());
    ASSERT_TRUE(drag(rig, at > 0.5f ? -45.f : 45.f, 4));
    ASSERT_TRUE(glide(rig));
    EXPECT_EQ(rig.cellSet(), cells);
  }
  EXPECT_EQ(rig.made, 5);
}

// The list refilled while it moves: with a new long list, a shorter one and none, in the middle of a
// glide and in the middle of a drag; each time it starts again from the head with the new records.
TEST_F(RecyclingListTest, RecordsReplacedWhileScrollingStartAgainFromTheHead) {
  struct Case {
    const char* name;
    int count;
    bool midDrag;
  };
  const Case cases[] = {{"long list, gliding", 10000, false}, {"shorter, gliding", 7, false},
                        {"none, gliding", 0, false},          {"long list, dragging", 3000, true},
                        {"shorter, dragging", 3, true},       {"none, dragging", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(listrig::named("Refill"));
    rig.fill(rows(400));
    ASSERT_TRUE(drag(rig, 60, 6));
    engine::Vec2 at = rig.centre();
    if (c.midDrag) {
      engine::Input::pointerDown(at);
      for (int i = 0; i < 3; ++i) {
        at = at + rig.fingerMove(30);
        engine::Input::pointerMove(at);
        engine::App::step(kFrame);
      }
    } else {
      engine::App::step(kFrame);
      ASSERT_NE(rig.scroll->velocity().y, 0.f);  // the glide is under way
    }
    rig.fill(rows(c.count, 1000));
    EXPECT_FLOAT_EQ(rig.progress(), 0.f);
    ASSERT_TRUE(rig.consistent());
    EXPECT_EQ(rig.cells().front()->dataIndex, 0);
    if (c.count > 0) {
      EXPECT_EQ(rig.cells().front()->shown.id, 1000);
    }
    if (c.midDrag) {
      for (int i = 0; i < 4; ++i) {
        at = at + rig.fingerMove(30);
        engine::Input::pointerMove(at);
        engine::App::step(kFrame);
        ASSERT_TRUE(rig.consistent());
      }
      engine::Input::pointerUp(at);
    }
    ASSERT_TRUE(glide(rig));
    if (c.count == 0) {
      for (auto* cell : rig.cells()) EXPECT_FALSE(cell->node()->activeSelf()) << cell->dataIndex;
    }
    // Nothing left over from the old list.
    int live = 0;
    for (auto& child : rig.content->children()) live += child->destroyed() ? 0 : 1;
    EXPECT_EQ(live, static_cast<int>(rig.cells().size()));
  }
}

// The content's length along the list: the records' lengths and the gaps between them plus the
// padding at both ends, or the view's length when that is more.
TEST_F(RecyclingListTest, ContentIsAsLongAsTheRecordsOrTheView) {
  struct Case {
    const char* name;
    Direction direction;
    int count;
    hearts::RectOffsets padding;
    float length;
  };
  const Case cases[] = {
      {"100 rows", Direction::Vertical, 100, {}, 21980},  // 100 * 200 + 99 * 20
      {"padded", Direction::Vertical, 100, {5, 5, 30, 10}, 22020},
      {"two rows", Direction::Vertical, 2, {}, 600},  // 420 fits in the view
      {"none", Direction::Vertical, 0, {}, 600},
      {"100 columns", Direction::Horizontal, 100, {40, 0, 0, 0}, 22020},
      {"three columns", Direction::Horizontal, 3, {}, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shape shape = listrig::named("Length");
    shape.direction = c.direction;
    shape.padding = c.padding;
    shape.view = {700, 600};
    Rig rig(shape);
    rig.fill(rows(c.count));
    engine::Rect content = rig.content->worldRect();
    EXPECT_FLOAT_EQ(c.direction == Direction::Vertical ? content.h : content.w, c.length);
    EXPECT_FLOAT_EQ(c.direction == Direction::Vertical ? content.w : content.h,
                    c.direction == Direction::Vertical ? 700.f : 600.f);
  }
}

// A window sized after the list first started: the next records fill the new width, rows and all.
TEST_F(RecyclingListTest, ANewWidthOfTheViewIsTakenUpOnTheNextReload) {
  Rig rig(listrig::named("Resized"));
  rig.fill(rows(30));
  rig.view->rect().sizeDelta.x = 520;
  rig.fill(rows(30));
  EXPECT_FLOAT_EQ(rig.content->worldRect().w, 520.f);
  for (auto* cell : rig.cells()) EXPECT_FLOAT_EQ(cell->node()->worldRect().w, 520.f);
  EXPECT_TRUE(rig.consistent());
}

// A view 1000 high with no margin takes rows until one passes 1000 - 20: five, their tails at 200,
// 420, 640, 860 and 1080.
TEST_F(RecyclingListTest, AViewOfAThousandTakesFiveRows) {
  Shape shape = listrig::named("Tall");
  shape.view = {400, 1000};
  Rig rig(shape);
  rig.fill(rows(100));
  auto cells = rig.cells();
  ASSERT_EQ(cells.size(), 5u);
  const float tails[] = {200, 420, 640, 860, 1080};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i]->dataIndex, static_cast<int>(i));
    EXPECT_FLOAT_EQ(rig.span(cells[i]->node()->worldRect()).second, tails[i]);
  }
}

// No records: the rows that fill the view are there but none is shown, in any direction.
TEST_F(RecyclingListTest, AnEmptyListLeavesOnlyHiddenRows) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Rig rig(shape);
    rig.fill(rows(20));
    rig.fill({});
    ASSERT_FALSE(rig.cells().empty());
    for (auto* cell : rig.cells()) EXPECT_FALSE(cell->node()->activeSelf()) << cell->dataIndex;
    EXPECT_FLOAT_EQ(rig.progress(), 0.f);
  }
}

// A record changed in place and the rows bound again: the row shows the new fields where it was,
// and the list has not moved.
TEST_F(RecyclingListTest, UpdateCellsRedrawsChangedRecordsInPlace) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Rig rig(shape);
    rig.fill(rows(300));
    ASSERT_TRUE(drag(rig, 50, 8));
    ASSERT_TRUE(glide(rig));
    std::vector<int> visible = rig.visibleRecords();
    ASSERT_FALSE(visible.empty());
    int changed = visible[visible.size() / 2];
    rig.list->cellData[static_cast<size_t>(changed)].name = "changed";
    const engine::Vec2 position = rig.content->rect().anchoredPosition;
    const auto cells = rig.cells();
    std::vector<engine::Rect> places;
    for (auto* c : cells) places.push_back(c->node()->worldRect());

    rig.list->UpdateCells();
    EXPECT_EQ(rig.content->rect().anchoredPosition, position);
    ASSERT_EQ(rig.cells(), cells);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->node()->worldRect(), places[i]);
    EXPECT_TRUE(rig.consistent());
    for (auto* c : cells) {
      if (c->dataIndex == changed) {
        EXPECT_EQ(c->shown.name, "changed");
      }
    }
  }
}

}  // namespace
