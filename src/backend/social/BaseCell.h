#pragma once
// The base of every row of a BaseController<T>: a row shows one record of type T.
#include "backend/social/RecyclingCell.h"

namespace hearts {

template <class T>
class BaseCell : public RecyclingCell {
 public:
  // Called whenever the row is given a record: when it is made, when scrolling moves it to the
  // other end, and when the list is bound again.
  virtual void UpdateContent(const T& item) = 0;
};

}  // namespace hearts
