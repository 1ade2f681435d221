#pragma once
// The achievements window's content: when the window opens, one row per achievement with the
// player's progress; with nothing to show, a dialog that closes the window.
#include <functional>
#include <vector>

#include "backend/social/UIAchievementItem.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace hearts {

class UIAchievementsScrollView;

class UIAchievementsPanel : public engine::Component {
 public:
  engine::Node* achivementsWindow = nullptr;
  UIAchievementsScrollView* achivementsPanelScrollView = nullptr;
  std::vector<AchievementItem> achievements;
  // Closes the window; the shell sets it.
  std::function<void()> closeWindow;

  // The rows for the handler's definitions and progress, paired by position.
  static std::vector<AchievementItem> BuildItems();

 protected:
  void onEnable() override;
};

}  // namespace hearts
