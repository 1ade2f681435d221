#pragma once
// A recycling list of records of type T on a UIScrollView: a component on the scroll view's node
// that keeps only the rows the view needs and gives them records as the content scrolls. A list
// type derives from it (for its own GetCellSize, or to add its start-up) or uses it as it is.
//
// The scene sets the fields; `cellObject` makes one row under the content it is given, as the row
// template would be copied.
#include <functional>
#include <utility>
#include <vector>

#include "backend/social/BaseCell.h"
#include "backend/social/RecyclingList.h"

namespace engine {
class Node;
}

namespace hearts {

template <class T>
class BaseController : public RecyclingList {
 public:
  std::function<BaseCell<T>*(engine::Node* content)> cellObject;
  // The records. Changing one in place and calling UpdateCells() redraws it without a reset.
  std::vector<T> cellData;

  const std::vector<T>& CellData() const { return cellData; }
  // New records: the list starts again from its head.
  void CellData(std::vector<T> data) {
    cellData = std::move(data);
    ReloadData(true);
  }
  // The start-up of a list shown for the first time, then its records.
  void StartScrollView(std::vector<T> items) {
    StartUp();
    CellData(std::move(items));
  }
  int RecordCount() const override { return static_cast<int>(cellData.size()); }
  // The live rows, head first.
  std::vector<BaseCell<T>*> Cells() const {
    std::vector<BaseCell<T>*> out;
    out.reserve(cells.size());
    for (RecyclingCell* c : cells) out.push_back(static_cast<BaseCell<T>*>(c));
    return out;
  }

 protected:
  RecyclingCell* MakeCell(engine::Node* content) override { return cellObject ? cellObject(content) : nullptr; }
  void ShowRecord(RecyclingCell& cell, int index) override {
    static_cast<BaseCell<T>&>(cell).UpdateContent(cellData[static_cast<size_t>(index)]);
  }
};

}  // namespace hearts
