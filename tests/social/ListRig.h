#pragma once
// A recycling list of numbered rows on a real scroll view, driven through real pointer drags and
// frames, and a check of everything a viewer could see wrong with it: rows out of order, a record
// in two rows or in none, a row away from its record's place, stale content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "backend/social/BaseController.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "ui/UIBuild.h"
#include "ui/UIScrollView.h"

namespace listrig {

struct Row {
  int id = -1;
  std::string name;
};

class RowCell : public hearts::BaseCell<Row> {
 public:
  void UpdateContent(const Row& item) override {
    shown = item;
    ++binds;
  }
  Row shown;
  int binds = 0;
};

// Rows of three lengths when `varied`, so that no place can be worked out by one multiplication.
class RowList : public hearts::BaseController<Row> {
 public:
  bool varied = false;
  float GetCellSize(int index) override {
    return varied ? 100.f + 60.f * static_cast<float>(index % 3) : defaultCellSize;
  }
};

struct Shape {
  const char* name = "";
  hearts::Direction direction = hearts::Direction::Vertical;
  bool reverse = false;
  float activePadding = 0;
  hearts::RectOffsets padding;
  bool varied = false;
  engine::Vec2 view{400, 600};
};

inline void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
inline Shape named(const char* name) {
  Shape s;
  s.name = name;
  return s;
}

inline std::vector<Row> rows(int n, int firstId = 0) {
  std::vector<Row> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back({firstId + i, "row " + std::to_string(firstId + i)});
  return out;
}

class Rig {
 public:
  explicit Rig(const Shape& s) : shape(s) {
    view = hearts::UIBuild::node(&EngineFixture_root(), "List",
                                 engine::RectTransform::fixed({0, 0}, {100, 60}, s.view, {0, 0}));
    scroll = view->addComponent<hearts::UIScrollView>();
    content = hearts::UIBuild::node(view, "Content", engine::RectTransform::fixed({0, 0}, {0, 0}, {0, 0}, {0, 0}));
    scroll->content = content;
    list = view->addComponent<RowList>();
    list->scrollDirection = s.direction;
    list->scrollReverse = s.reverse;
    list->activePadding = s.activePadding;
    list->contentPadding = s.padding;
    list->varied = s.varied;
    // A template of another size and anchoring than the list gives it, as a scene's would be.
    list->cellObject = [this](engine::Node* parent) {
      ++made;
      engine::Node* n =
          hearts::UIBuild::node(parent, "Row", engine::RectTransform::fixed({0.5f, 0.5f}, {7, 9}, {333, 77}));
      return n->addComponent<RowCell>();
    };
  }
  ~Rig() { view->destroy(); }

  bool vertical() const { return shape.direction == hearts::Direction::Vertical; }
  void fill(std::vector<Row> records) {
    list->CellData(std::move(records));
    placesFor(list->cellData.size());
  }

  // The records changed under the list, which is told to keep its place.
  void reloadInPlace() {
    list->ReloadData(false);
    placesFor(list->cellData.size());
  }

  // Distance of record i's head edge from the content's head end, from the lengths alone.
  float headOf(int i) const { return heads_[static_cast<size_t>(i)]; }
  float lengthOf(int i) const {
    return shape.varied ? 100.f + 60.f * static_cast<float>(i % 3) : list->defaultCellSize;
  }
  float headPadding() const {
    const auto& p = shape.padding;
    if (vertical()) return shape.reverse ? p.bottom : p.top;
    return shape.reverse ? p.right : p.left;
  }

  // A rectangle's span along the scroll axis as distances from the content's head end, read from
  // where it is on screen.
  std::pair<float, float> span(engine::Rect r) const {
    engine::Rect c = content->worldRect();
    if (vertical() && !shape.reverse) return {r.y - c.y, r.y + r.h - c.y};
    if (vertical()) return {c.y + c.h - (r.y + r.h), c.y + c.h - r.y};
    if (!shape.reverse) return {r.x - c.x, r.x + r.w - c.x};
    return {c.x + c.w - (r.x + r.w), c.x + c.w - r.x};
  }
  std::pair<float, float> viewSpan() const { return span(view->worldRect()); }

  std::vector<RowCell*> cells() const {
    std::vector<RowCell*> out;
    for (auto* c : list->Cells()) out.push_back(static_cast<RowCell*>(c));
    return out;
  }
  int binds() const {
    int n = 0;
    for (RowCell* c : cells()) n += c->binds;
    return n;
  }
  std::set<RowCell*> cellSet() const {
    auto v = cells();
    return {v.begin(), v.end()};
  }
  std::vector<int> visibleRecords() const {
    std::vector<int> out;
    auto [from, to] = viewSpan();
    for (RowCell* c : cells()) {
      if (!c->node()->activeSelf()) continue;
      auto [a, b] = span(c->node()->worldRect());
      if (b > from && a < to) out.push_back(c->dataIndex);
    }
    return out;
  }

  ::testing::AssertionResult consistent() const {
    const auto& data = list->cellData;
    const int n = static_cast<int>(data.size());
    auto all = cells();
    if (all.empty()) return ::testing::AssertionFailure() << "no cells";
    std::set<int> shownIndices;
    engine::Rect c = content->worldRect();
    for (size_t k = 0; k < all.size(); ++k) {
      RowCell* cell = all[k];
      if (k > 0 && cell->dataIndex != all[k - 1]->dataIndex + 1)
        return ::testing::AssertionFailure()
               << "cell " << k << " has index " << cell->dataIndex << " after " << all[k - 1]->dataIndex;
      bool inRange = cell->dataIndex >= 0 && cell->dataIndex < n;
      if (cell->node()->activeSelf() != inRange)
        return ::testing::AssertionFailure() << "cell for index " << cell->dataIndex << " shown=" << !inRange;
      if (!inRange) continue;
      int i = cell->dataIndex;
      if (!shownIndices.insert(i).second) return ::testing::AssertionFailure() << "record " << i << " twice";
      if (cell->shown.id != data[static_cast<size_t>(i)].id || cell->shown.name != data[static_cast<size_t>(i)].name)
        return ::testing::AssertionFailure() << "cell for " << i << " shows " << cell->shown.name;
      engine::Rect r = cell->node()->worldRect();
      auto [a, b] = span(r);
      if (std::abs(a - headOf(i)) > 0.01f || std::abs(b - a - lengthOf(i)) > 0.01f)
        return ::testing::AssertionFailure()
               << "record " << i << " at " << a << ".." << b << ", wanted " << headOf(i) << " + " << lengthOf(i);
      // Across the list it spans the content less the side padding.
      const auto& p = shape.padding;
      bool across = vertical()
                        ? std::abs(r.x - (c.x + p.left)) < 0.01f && std::abs(r.w - (c.w - p.left - p.right)) < 0.01f
                        : std::abs(r.y - (c.y + p.top)) < 0.01f && std::abs(r.h - (c.h - p.top - p.bottom)) < 0.01f;
      if (!across) return ::testing::AssertionFailure() << "record " << i << " not stretched across the list";
    }
    // Every record the view and its margins overlap is in a shown cell.
    auto [from, to] = viewSpan();
    from -= shape.activePadding;
    to += shape.activePadding;
    auto first = std::upper_bound(heads_.begin(), heads_.end(), from) - heads_.begin() - 1;
    for (auto i = std::max<long>(0, first); i < n && headOf(static_cast<int>(i)) < to; ++i)
      if (headOf(static_cast<int>(i)) + lengthOf(static_cast<int>(i)) > from &&
          !shownIndices.count(static_cast<int>(i))) {
        auto failure = ::testing::AssertionFailure();
        failure << "record " << i << " is in the active area " << from << ".." << to << " but in no cell; rows:";
        for (RowCell* row : all) failure << " " << row->dataIndex << "@" << span(row->node()->worldRect()).first;
        return failure;
      }
    return ::testing::AssertionSuccess();
  }

  // How far the content is from its head end, 0 to 1.
  float progress() const {
    engine::Rect c = content->worldRect(), v = view->worldRect();
    float room = vertical() ? c.h - v.h : c.w - v.w;
    return room > 0 ? viewSpan().first / room : 0.f;
  }
  // The screen move of a finger that scrolls the list `by` pixels towards its tail.
  engine::Vec2 fingerMove(float by) const {
    if (vertical()) return {0, shape.reverse ? by : -by};
    return {shape.reverse ? by : -by, 0};
  }
  // Puts the list at `p` of the way from its head end to its tail end, as code would.
  void jumpTo(float p) {
    float to = shape.reverse ? 1 - p : p;
    if (vertical())
      scroll->setVerticalNormalizedPosition(to);
    else
      scroll->setHorizontalNormalizedPosition(to);
  }
  engine::Vec2 centre() const { return view->worldRect().center(); }

  Shape shape;
  engine::Node* view = nullptr;
  hearts::UIScrollView* scroll = nullptr;
  engine::Node* content = nullptr;
  RowList* list = nullptr;
  int made = 0;

 private:
  static engine::Node& EngineFixture_root() { return engine::World::instance().root(); }
  void placesFor(size_t n) {
    heads_.assign(n, 0);
    float at = headPadding();
    for (size_t i = 0; i < n; ++i) {
      heads_[i] = at;
      at += lengthOf(static_cast<int>(i)) + list->spacing;
    }
  }
  std::vector<float> heads_;
};

}  // namespace listrig
