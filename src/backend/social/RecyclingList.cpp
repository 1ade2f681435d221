#include "backend/social/RecyclingList.h"

#include <algorithm>

#include "backend/social/RecyclingCell.h"
#include "engine/Node.h"
#include "ui/UIScrollView.h"

namespace hearts {

namespace {

struct Anchors {
  engine::Vec2 min, max;
};

// The content's head edge, y upwards: the cells hang from it.
Anchors headAnchors(Direction d, bool reverse) {
  if (d == Direction::Vertical) return reverse ? Anchors{{0, 0}, {1, 0}} : Anchors{{0, 1}, {1, 1}};
  return reverse ? Anchors{{1, 0}, {1, 1}} : Anchors{{0, 0}, {0, 1}};
}

Anchors engineAnchors(Anchors up) { return {{up.min.x, 1 - up.max.y}, {up.max.x, 1 - up.min.y}}; }

}  // namespace

engine::Node* RecyclingList::content() const { return scrollRect ? scrollRect->content : nullptr; }

void RecyclingList::StartUp() {
  if (started_) return;
  rectTransform = &node()->rect();
  scrollRect = node()->getComponent<UIScrollView>();
  if (!scrollRect || !scrollRect->content) return;
  scrollRect->vertical = vertical();
  scrollRect->horizontal = !vertical();
  // The scroll view hangs its content from the view's top-left whatever the direction; the head
  // end is reached through the cells' anchors and the distances instead.
  engine::RectTransform& cr = scrollRect->content->rect();
  cr.anchorMin = cr.anchorMax = {0, 0};
  cr.pivot = {0, 0};
  cr.anchoredPosition = {0, 0};
  engine::Rect view = node()->localRect();
  cr.sizeDelta = {view.w, view.h};
  scrolled_ = scrollRect->onValueChanged.subscribe([this](engine::Vec2 p) { OnScrolled({p.x, 1.f - p.y}); });
  started_ = true;
}

float RecyclingList::GetCellSize(int) { return defaultCellSize; }

float RecyclingList::viewLength() const {
  engine::Rect view = node()->localRect();
  return vertical() ? view.h : view.w;
}

float RecyclingList::scrolled() const {
  engine::Vec2 a = content()->rect().anchoredPosition;
  engine::Rect c = content()->localRect();
  engine::Rect view = node()->localRect();
  if (vertical()) return scrollReverse ? c.h - view.h + a.y : -a.y;
  return scrollReverse ? c.w - view.w + a.x : -a.x;
}

float RecyclingList::headEdgeOf(const RecyclingCell& cell) const {
  if (vertical()) return scrollReverse ? cell.Bottom() : -cell.Top();
  return scrollReverse ? -cell.Right() : cell.Left();
}

float RecyclingList::tailEdgeOf(const RecyclingCell& cell) const {
  if (vertical()) return scrollReverse ? cell.Top() : -cell.Bottom();
  return scrollReverse ? -cell.Left() : cell.Right();
}

float RecyclingList::cellsHeadEdge() const {
  if (!cells.empty()) return headEdgeOf(*cells.front());
  if (vertical()) return scrollReverse ? contentPadding.bottom : contentPadding.top;
  return scrollReverse ? contentPadding.right : contentPadding.left;
}

float RecyclingList::cellsTailEdge() const {
  if (!cells.empty()) return tailEdgeOf(*cells.back());
  if (vertical()) return scrollReverse ? contentPadding.top : contentPadding.bottom;
  return scrollReverse ? contentPadding.left : contentPadding.right;
}

// A hidden cell has no record to ask about; it keeps the length it had.
float RecyclingList::lengthOf(const RecyclingCell& cell) {
  if (cell.dataIndex >= 0 && cell.dataIndex < RecordCount()) return GetCellSize(cell.dataIndex);
  return vertical() ? cell.Height() : cell.Width();
}

void RecyclingList::ReloadData(bool isReset) {
  StartUp();
  if (!started_) return;
  const int n = RecordCount();
  float total = 0;
  heads_.resize(static_cast<size_t>(n));
  const float headPadding = vertical() ? (scrollReverse ? contentPadding.bottom : contentPadding.top)
                                       : (scrollReverse ? contentPadding.right : contentPadding.left);
  for (int i = 0; i < n; ++i) {
    total += i > 0 ? spacing : 0.f;
    heads_[static_cast<size_t>(i)] = headPadding + total;
    total += GetCellSize(i);
  }
  // Across the list the content spans the view, as laid out now (a window may have been sized
  // since the start-up).
  engine::RectTransform& cr = content()->rect();
  engine::Rect view = node()->localRect();
  if (vertical()) {
    float h = total + contentPadding.top + contentPadding.bottom;
    cr.sizeDelta = {view.w, h > view.h ? h : view.h};
  } else {
    float w = total + contentPadding.left + contentPadding.right;
    cr.sizeDelta = {w > view.w ? w : view.w, view.h};
  }
  if (!isReset) {
    UpdateCells();
    // Fewer records may leave the content short of where it was scrolled to: the scroll view
    // takes it back to its end, and the rows follow.
    scrollRect->setNormalizedPosition(scrollRect->normalizedPosition());
    ReuseCells({0, 0});
    FillCells();
    return;
  }
  DestroyCells();
  Anchors head = headAnchors(scrollDirection, scrollReverse);
  scrollRect->setNormalizedPosition({head.min.x, 1.f - head.min.y});
  scrollRect->onValueChanged.raise(scrollRect->normalizedPosition());
}

void RecyclingList::OnScrolled(engine::Vec2 pos) {
  ReuseCells(pos - scrollPosition);
  FillCells();
  scrollPosition = pos;
}

// A row is wanted where a record reaches into the active area; one that only touches its edge is
// not (or a row moved away from an edge would be made anew in its place, one more each time).
// The head end is filled too: after the list moved towards its head, the rows the tail gave up
// may be too few for the records there.
void RecyclingList::FillCells() {
  if (!started_) return;
  if (cells.empty() && !CreateCell(0, false)) return;
  while (activeTailEdge() > cellsTailEdge() + spacing) {
    float before = cellsTailEdge();
    if (!CreateCell(cells.back()->dataIndex + 1, false)) return;
    if (cellsTailEdge() <= before) return;  // rows without length would never cover the view
  }
  while (cells.front()->dataIndex > 0 && activeHeadEdge() < cellsHeadEdge() - spacing) {
    float before = cellsHeadEdge();
    if (!CreateCell(cells.front()->dataIndex - 1, true)) return;
    if (cellsHeadEdge() >= before) return;
  }
}

void RecyclingList::ReuseCells(engine::Vec2 delta) {
  if (cells.empty()) return;
  float v = vertical() ? delta.y : delta.x;
  if (scrollReverse) v = -v;
  bool towardsTail = vertical() ? v < 0 : v > 0;
  bool towardsHead = vertical() ? v > 0 : v < 0;
  if (!towardsTail && !towardsHead) {
    // The normalised position stays put when the content changes length under the view (at its
    // end, say); the rows themselves tell which end they went stale at.
    towardsTail = activeHeadEdge() >= tailEdgeOf(*cells.front());
    towardsHead = !towardsTail && activeTailEdge() <= headEdgeOf(*cells.back());
  }
  if (towardsTail) {
    if (activeHeadEdge() >= cellsTailEdge() && JumpTowardsTail()) return;
    while (activeHeadEdge() >= cellsHeadEdge() + lengthOf(*cells.front())) {
      float before = cellsHeadEdge();
      MoveFirstToEnd();
      if (cellsHeadEdge() <= before) break;
    }
  } else if (towardsHead) {
    if (activeTailEdge() <= cellsHeadEdge() && JumpTowardsHead()) return;
    while (activeTailEdge() <= cellsTailEdge() - lengthOf(*cells.back())) {
      float before = cellsTailEdge();
      MoveLastToFront();
      if (cellsTailEdge() >= before) break;
    }
  }
}

bool RecyclingList::CreateCell(int index, bool atFront) {
  engine::Node* c = content();
  RecyclingCell* cell = MakeCell(c);
  if (!cell) return false;
  if (cell->node()->parent() != c) cell->node()->setParent(c, false);
  cell->rectTransform = &cell->node()->rect();
  Anchors a = engineAnchors(headAnchors(scrollDirection, scrollReverse));
  cell->SetAnchors(a.min, a.max);
  float at = atFront ? BeforeEdge(*cells.front()) : AfterEdge(cells.empty() ? nullptr : cells.back());
  Bind(*cell, index);
  // A hidden row of no length would add nothing to the covered area.
  float& length = vertical() ? cell->rectTransform->sizeDelta.y : cell->rectTransform->sizeDelta.x;
  if (length <= 0) length = defaultCellSize;
  if (atFront) {
    PlaceTailSide(*cell, at);
    cells.push_front(cell);
  } else {
    PlaceHeadSide(*cell, at);
    cells.push_back(cell);
  }
  Stretch(*cell);
  return true;
}

void RecyclingList::Bind(RecyclingCell& cell, int index) {
  cell.dataIndex = index;
  if (index >= 0 && index < RecordCount()) {
    float size = GetCellSize(index);
    if (vertical())
      cell.SetHeight(size);
    else
      cell.SetWidth(size);
    ShowRecord(cell, index);
    cell.node()->setActive(true);
  } else {
    cell.node()->setActive(false);
  }
}

float RecyclingList::AfterEdge(const RecyclingCell* last) const {
  if (vertical()) {
    if (scrollReverse) return last ? last->Top() + spacing : contentPadding.bottom;
    return last ? last->Bottom() - spacing : -contentPadding.top;
  }
  if (scrollReverse) return last ? last->Left() - spacing : -contentPadding.right;
  return last ? last->Right() + spacing : contentPadding.left;
}

float RecyclingList::BeforeEdge(const RecyclingCell& first) const {
  if (vertical()) return scrollReverse ? first.Bottom() - spacing : first.Top() + spacing;
  return scrollReverse ? first.Right() + spacing : first.Left() - spacing;
}

float RecyclingList::HeadSide(const RecyclingCell& cell) const {
  if (vertical()) return scrollReverse ? cell.Bottom() : cell.Top();
  return scrollReverse ? cell.Right() : cell.Left();
}

void RecyclingList::PlaceHeadSide(RecyclingCell& cell, float edge) {
  if (vertical())
    scrollReverse ? cell.SetBottom(edge) : cell.SetTop(edge);
  else
    scrollReverse ? cell.SetRight(edge) : cell.SetLeft(edge);
}

void RecyclingList::PlaceTailSide(RecyclingCell& cell, float edge) {
  if (vertical())
    scrollReverse ? cell.SetTop(edge) : cell.SetBottom(edge);
  else
    scrollReverse ? cell.SetLeft(edge) : cell.SetRight(edge);
}

void RecyclingList::Stretch(RecyclingCell& cell) {
  if (vertical())
    cell.SetOffsetHorizontal(contentPadding.left, contentPadding.right);
  else
    cell.SetOffsetVertical(contentPadding.top, contentPadding.bottom);
}

void RecyclingList::MoveFirstToEnd() {
  RecyclingCell& cell = *cells.front();
  const RecyclingCell& last = *cells.back();
  float at = AfterEdge(&last);
  Bind(cell, last.dataIndex + 1);
  PlaceHeadSide(cell, at);
  Stretch(cell);
  cells.splice(cells.end(), cells, cells.begin());
}

void RecyclingList::MoveLastToFront() {
  RecyclingCell& cell = *cells.back();
  const RecyclingCell& first = *cells.front();
  float at = BeforeEdge(first);
  Bind(cell, first.dataIndex - 1);
  PlaceTailSide(cell, at);
  Stretch(cell);
  cells.splice(cells.begin(), cells, std::prev(cells.end()));
}

void RecyclingList::UpdateCells() {
  if (cells.empty()) return;
  RecyclingCell* prev = cells.front();
  // The first row keeps its head-side edge, whatever length its record now asks for.
  float at = HeadSide(*prev);
  Bind(*prev, prev->dataIndex);
  PlaceHeadSide(*prev, at);
  Stretch(*prev);
  for (auto it = std::next(cells.begin()); it != cells.end(); ++it) {
    float edge = AfterEdge(prev);
    Bind(**it, prev->dataIndex + 1);
    PlaceHeadSide(**it, edge);
    Stretch(**it);
    prev = *it;
  }
}

// The rows are laid out as passing record by record would leave them: the first row holds the first
// record that reaches past the active head edge.
bool RecyclingList::JumpTowardsTail() {
  const int n = RecordCount();
  if (n == 0 || heads_.size() != static_cast<size_t>(n)) return false;
  const float edge = activeHeadEdge();
  int k = static_cast<int>(std::upper_bound(heads_.begin(), heads_.end(), edge) - heads_.begin()) - 1;
  if (k < 0) return false;
  if (heads_[static_cast<size_t>(k)] + GetCellSize(k) <= edge) ++k;
  if (k >= n) return false;
  RecyclingCell* prev = nullptr;
  for (RecyclingCell* cell : cells) {
    float at = prev ? AfterEdge(prev) : 0.f;
    Bind(*cell, prev ? prev->dataIndex + 1 : k);
    if (prev)
      PlaceHeadSide(*cell, at);
    else
      PlaceAtDistance(*cell, heads_[static_cast<size_t>(k)]);
    Stretch(*cell);
    prev = cell;
  }
  return true;
}

// Likewise from the tail: the last row holds the last record that begins before the active tail
// edge.
bool RecyclingList::JumpTowardsHead() {
  const int n = RecordCount();
  if (n == 0 || heads_.size() != static_cast<size_t>(n)) return false;
  const float edge = activeTailEdge();
  int k = static_cast<int>(std::lower_bound(heads_.begin(), heads_.end(), edge) - heads_.begin()) - 1;
  if (k < 0) return false;
  RecyclingCell* next = nullptr;
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    RecyclingCell* cell = *it;
    float at = next ? BeforeEdge(*next) : 0.f;
    Bind(*cell, next ? next->dataIndex - 1 : k);
    if (next)
      PlaceTailSide(*cell, at);
    else
      PlaceAtDistance(*cell, heads_[static_cast<size_t>(k)]);
    Stretch(*cell);
    next = cell;
  }
  return true;
}

void RecyclingList::PlaceAtDistance(RecyclingCell& cell, float distance) {
  if (vertical())
    PlaceHeadSide(cell, scrollReverse ? distance : -distance);
  else
    PlaceHeadSide(cell, scrollReverse ? -distance : distance);
}

void RecyclingList::DestroyCells() {
  for (RecyclingCell* cell : cells) {
    cell->node()->setActive(false);
    cell->node()->destroy();
  }
  cells.clear();
}

}  // namespace hearts
