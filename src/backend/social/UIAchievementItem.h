#pragma once
// One row of the achievements window: the achievement's icon, title and coin reward, a bar of the
// progress, the steps done ("5/25", or the word for completed) and a tick once it is completed.
#include <string>

#include "backend/AchievementsData.h"
#include "backend/social/BaseCell.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class UILayoutGroup;
class UISlider;

// What a row shows: the definition's reward, icon and title (a token of the localisation sheet, or
// a text of its own) paired with the player's progress.
struct AchievementItem {
  int reward = 0;
  std::string icon;
  AchievementData achievementData;
  std::string achievementTitle;
};

class UIAchievementItem : public BaseCell<AchievementItem> {
 public:
  engine::Label* nameLabel = nullptr;
  engine::Label* rewardLabel = nullptr;
  engine::Label* completedSteps = nullptr;
  engine::Sprite* icon = nullptr;
  engine::Node* completedTick = nullptr;
  UISlider* slider = nullptr;
  UILayoutGroup* rewardLayout = nullptr;  // the coin and the amount, kept together at the right

  void UpdateContent(const AchievementItem& item) override;

  // The bar's fill and the steps label of `data`.
  static float Progress(const AchievementData& data);
  static std::string StepsText(const AchievementData& data);
};

}  // namespace hearts
