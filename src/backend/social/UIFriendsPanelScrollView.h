#pragma once
// The friends list: a recycling list of UIFriendItem rows.
#include "backend/social/BaseController.h"
#include "backend/social/UIFriendItem.h"

namespace hearts {

class UIFriendsPanelScrollView : public BaseController<FriendItemRef> {
 public:
  static constexpr float kSpacing = 10;

  UIFriendsPanelScrollView() {
    cellObject = [](engine::Node* content) { return UIFriendItem::build(content); };
    defaultCellSize = UIFriendItem::kHeight;
    spacing = kSpacing;
    contentPadding = {8, 8, 8, 8};
    // A row's height beyond each end, so a row coming in already has its record.
    activePadding = UIFriendItem::kHeight;
  }
};

}  // namespace hearts
