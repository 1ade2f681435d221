#pragma once
// The part of a recycling list that does not depend on the record type: it keeps just enough rows
// to cover the view plus `activePadding` beyond each end, and as the content scrolls it moves the
// row that left one end to the other end and gives it the next record. BaseController<T> supplies
// the records and the rows.
//
// Positions along the scroll axis are distances from the content's head end: the top of a normal
// vertical list, the bottom of a reversed one, the left of a normal horizontal one, the right of a
// reversed one.
#include <list>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace hearts {

class RecyclingCell;
class UIScrollView;

enum class Direction { Vertical = 0, Horizontal = 1 };

struct RectOffsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class RecyclingList : public engine::Component {
 public:
  Direction scrollDirection = Direction::Vertical;
  bool scrollReverse = false;
  float defaultCellSize = 200;
  float spacing = 20;
  RectOffsets contentPadding;
  float activePadding = 0;
  engine::RectTransform* rectTransform = nullptr;  // the list's own rectangle: the view
  UIScrollView* scrollRect = nullptr;              // on the same node; its content holds the cells
  // The last normalised position seen, 0 at the left and 1 at the right, 0 at the bottom and 1 at
  // the top (the scroll view's own vertical position runs the other way, and is turned round).
  engine::Vec2 scrollPosition{0, 0};
  std::list<RecyclingCell*> cells;  // the live cells in display order, head first

  // Takes the view and the scroll view of this node and listens to the scroll view. Runs once;
  // later calls do nothing. Waits (and runs at the next call) while there is no scroll view with a
  // content on the node.
  void StartUp();
  // Sizes the content for the records. A reset builds the cells again from the head of the list;
  // otherwise the cells keep their place, are bound again and the view is filled.
  void ReloadData(bool isReset);
  // Binds every live cell to its record again and lays them out from the first cell, leaving the
  // scroll position where it is: for records whose fields changed.
  void UpdateCells();
  // The length of record `index` along the scroll axis. Only asked for indices of records.
  virtual float GetCellSize(int index);
  virtual int RecordCount() const = 0;

 protected:
  RecyclingList() = default;
  void start() override { StartUp(); }

  void OnScrolled(engine::Vec2 pos);
  void FillCells();
  void ReuseCells(engine::Vec2 delta);

  // A new row under `content`, or nullptr when no row can be made.
  virtual RecyclingCell* MakeCell(engine::Node* content) = 0;
  // The row shows record `index` (a valid index).
  virtual void ShowRecord(RecyclingCell& cell, int index) = 0;

 private:
  bool vertical() const { return scrollDirection == Direction::Vertical; }
  engine::Node* content() const;
  float viewLength() const;
  float scrolled() const;  // how far the view's head edge is from the content's
  float activeHeadEdge() const { return scrolled() - activePadding; }
  float activeTailEdge() const { return scrolled() + viewLength() + activePadding; }
  float cellsHeadEdge() const;
  float cellsTailEdge() const;
  float lengthOf(const RecyclingCell& cell);
  float headEdgeOf(const RecyclingCell& cell) const;
  float tailEdgeOf(const RecyclingCell& cell) const;

  bool CreateCell(int index, bool atFront);
  void Bind(RecyclingCell& cell, int index);
  // Where the head-side edge of a cell right after `last` goes (nullptr: the first cell), and where
  // the tail-side edge of a cell right before `first` goes. Taken before the moving cell is bound,
  // which may resize it when it is itself `last` or `first`.
  float AfterEdge(const RecyclingCell* last) const;
  float BeforeEdge(const RecyclingCell& first) const;
  float HeadSide(const RecyclingCell& cell) const;  // the edge PlaceHeadSide sets, as it stands
  void PlaceHeadSide(RecyclingCell& cell, float edge);
  void PlaceTailSide(RecyclingCell& cell, float edge);
  void Stretch(RecyclingCell& cell);
  void MoveFirstToEnd();
  void MoveLastToFront();
  void DestroyCells();
  // A jump past every live row (a position set by code, a long glide) lays the rows out where
  // the view lands in one go, instead of passing each record on the way.
  bool JumpTowardsTail();
  bool JumpTowardsHead();
  void PlaceAtDistance(RecyclingCell& cell, float distance);

  std::vector<float> heads_;  // each record's head-edge distance, as of the last reload
  bool started_ = false;
  engine::Event<engine::Vec2>::Subscription scrolled_;
};

}  // namespace hearts
