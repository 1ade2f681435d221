#pragma once
// The leaderboard list: a recycling list of UILeaderboardItem rows.
#include "backend/social/BaseController.h"
#include "backend/social/UILeaderboardItem.h"

namespace hearts {

class UILeaderboardPanelScrollView : public BaseController<LeaderboardItemRef> {
 public:
  static constexpr float kSpacing = 10;

  UILeaderboardPanelScrollView() {
    cellObject = [](engine::Node* content) { return UILeaderboardItem::build(content); };
    defaultCellSize = UILeaderboardItem::kHeight;
    spacing = kSpacing;
    contentPadding = {8, 8, 8, 8};
    // A row's height beyond each end, so a row coming in already has its record.
    activePadding = UILeaderboardItem::kHeight;
  }
};

}  // namespace hearts
