/*
 * Turns one achievement record into the row's texts, icon, tick and bar. UpdateContent fills
 * whichever widgets are set and skips the null ones; the two static helpers work from the progress
 * data alone.
 */
#include "backend/social/UIAchievementItem.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/Game.h"
#include "ui/Localization.h"
#include "ui/UILayoutGroup.h"
#include "ui/UISlider.h"

namespace hearts {

float UIAchievementItem::Progress(const AchievementData& data) {
  if (data.completed) return 1.f;
  // Keeps a missing step target from dividing by zero.
  if (data.stepsToComplete <= 0) return 0.f;
  // 5 of 25 steps gives 0.2; 30 of 25 is held at 1, though StepsText would still write "30/25"
  // until the record is marked completed.
  return std::clamp(static_cast<float>(data.completedSteps) / static_cast<float>(data.stepsToComplete), 0.f, 1.f);
}

std::string UIAchievementItem::StepsText(const AchievementData& data) {
  if (data.completed) return Game::GetLocTxt(LKeys::COMPLETED);
  return std::to_string(data.completedSteps) + "/" + std::to_string(data.stepsToComplete);
}

void UIAchievementItem::UpdateContent(const AchievementItem& item) {
  if (nameLabel) nameLabel->setText(Localization::GetLocalizedString(item.achievementTitle));
  if (rewardLabel) {
    rewardLabel->setText(std::to_string(item.reward));
    // The amount's box follows its text, so the coin stays beside it whatever its width.
    rewardLabel->node()->rect().sizeDelta.x = rewardLabel->preferredSize().x + 2;
    // Has to follow the width change above, since the layout places the coin by it.
    if (rewardLayout) rewardLayout->Rebuild();
  }
  if (icon) icon->setPicture(item.icon);
  if (completedTick) completedTick->setActive(item.achievementData.completed);
  if (slider) slider->setValue(Progress(item.achievementData), false);
  if (completedSteps) completedSteps->setText(StepsText(item.achievementData));
}

}  // namespace hearts
