#pragma once
// The leaderboard window's two tabs, all-time and this week's games won. Each tab's list is fetched
// once per opening, the first time the tab is shown; closing the window forgets both.
#include <string>
#include <vector>

#include "backend/social/LeaderboardItem.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace hearts {

class UIWindow;
class UILeaderboardPanelScrollView;

class UILeaderboardPanel : public engine::Component {
 public:
  static constexpr const char* kGlobalStatistic = "HighScoreLeaderboard";
  static constexpr const char* kWeeklyStatistic = "WeeklyLeaderboard";
  static constexpr int kRows = 100;

  UIWindow* leaderboardWindow = nullptr;
  UILeaderboardPanelScrollView* globalLeaderboardScrollView = nullptr;
  UILeaderboardPanelScrollView* weeklyLeaderboardScrollView = nullptr;
  std::vector<LeaderboardItemRef> globalLeaderboard;
  std::vector<LeaderboardItemRef> weeklyLeaderboard;
  engine::Node* globalLeaderboardArrow = nullptr;
  engine::Node* weeklyLeaderboardArrow = nullptr;
  // Shown over a tab whose board has nobody on it yet (this week's, just after its reset).
  engine::Node* emptyBoardNotice = nullptr;

  void ShowGlobalLeaderboard() { showTab(true); }
  void ShowWeeklyLeaderboard() { showTab(false); }
  bool showingGlobal() const { return global_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void showTab(bool global);
  void onAnswer(bool global, bool ok, const std::vector<LeaderboardEntry>& rows);

  bool global_ = true;
  bool loading_ = false;
  // Tabs answered empty in this opening: asked once, like a tab with rows.
  bool globalEmpty_ = false, weeklyEmpty_ = false;
  // Counts the openings, so that an answer to an earlier one is dropped.
  unsigned opening_ = 0;
};

}  // namespace hearts
