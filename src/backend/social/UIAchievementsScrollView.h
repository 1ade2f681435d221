#pragma once
// The achievements window's list: the recycling list of achievement rows.
#include <vector>

#include "backend/social/BaseController.h"
#include "backend/social/UIAchievementItem.h"

namespace hearts {

class UIAchievementsScrollView : public BaseController<AchievementItem> {
 public:
  static constexpr double kSettleDelay = 0.01;
  // Shows `items` from the head, and once more a moment later, when the window's layout has
  // settled and the view has its final size.
  void SetData(std::vector<AchievementItem> items);
};

}  // namespace hearts
