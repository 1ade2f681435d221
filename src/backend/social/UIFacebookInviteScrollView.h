#pragma once
// The invite list: a recycling list of UIFacebookInviteItem rows.
#include "backend/social/BaseController.h"
#include "backend/social/UIFacebookInviteItem.h"

namespace hearts {

class UIFacebookInviteScrollView : public BaseController<FacebookInviteItemRef> {
 public:
  static constexpr float kSpacing = 10;

  UIFacebookInviteScrollView() {
    cellObject = [](engine::Node* content) { return UIFacebookInviteItem::build(content); };
    defaultCellSize = UIFacebookInviteItem::kHeight;
    spacing = kSpacing;
    contentPadding = {8, 8, 8, 8};
    // A row's height beyond each end, so a row coming in already has its record.
    activePadding = UIFacebookInviteItem::kHeight;
  }
};

}  // namespace hearts
