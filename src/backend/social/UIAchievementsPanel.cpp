#include "backend/social/UIAchievementsPanel.h"

#include "backend/AchievementsHandler.h"
#include "backend/social/UIAchievementsScrollView.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

std::vector<AchievementItem> UIAchievementsPanel::BuildItems() {
  AchievementsHandler& handler = AchievementsHandler::instance();
  handler.LoadDefinitions();
  std::vector<AchievementItem> items;
  // Paired by id rather than by position, so a progress list in another order still shows each
  // achievement's own steps; a definition without progress (none loaded yet) has no row.
  for (const Achievement& def : handler.achievements)
    if (const AchievementData* done = handler.achievementsData.find(def.achievementID))
      items.push_back({def.completionReward, def.icon, *done, def.achievementTitle});
  return items;
}

void UIAchievementsPanel::onEnable() {
  achievements = BuildItems();
  if (achievements.empty()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::GETFRIENDLISTFAILED),
                    Game::GetLocTxt(LKeys::OK), [close = closeWindow](bool, bool) {
                      if (close) close();
                    });
    return;
  }
  if (achivementsPanelScrollView) achivementsPanelScrollView->SetData(achievements);
}

}  // namespace hearts
