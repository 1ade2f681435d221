/*
 * Fills the list at once, then rebuilds it from the head after kSettleDelay.
 */
#include "backend/social/UIAchievementsScrollView.h"

namespace hearts {

void UIAchievementsScrollView::SetData(std::vector<AchievementItem> items) {
  StartScrollView(std::move(items));
  invoke("ReloadFromHead", kSettleDelay, [this] { ReloadData(true); });
}

}  // namespace hearts
