/*
 * Shows one of two leaderboard tabs, fetching its rows when nothing is held for it yet. Rows and
 * the empty flags last until the panel is disabled, so going back to an answered tab needs no new
 * request. A request carries its tab and the current opening_: the first decides which list the
 * answer fills, the second drops answers from before the window closed.
 */
#include "UILeaderboardPanel.h"

#include "backend/PlayFabManager.h"
#include "backend/social/UILeaderboardPanelScrollView.h"
#include "engine/Node.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIWindow.h"

namespace hearts {

void UILeaderboardPanel::onEnable() { ShowGlobalLeaderboard(); }

void UILeaderboardPanel::onDisable() {
  // Raised before the lists are emptied for the next opening, so a late answer cannot add old rows
  // to them.
  ++opening_;
  globalLeaderboard.clear();
  weeklyLeaderboard.clear();
  globalEmpty_ = weeklyEmpty_ = false;
  if (loading_) DialogBox::HideLoadingScreen();
  loading_ = false;
}

void UILeaderboardPanel::showTab(bool global) {
  global_ = global;
  UILeaderboardPanelScrollView* view = global ? globalLeaderboardScrollView : weeklyLeaderboardScrollView;
  UILeaderboardPanelScrollView* other = global ? weeklyLeaderboardScrollView : globalLeaderboardScrollView;
  // The two views take turns on screen, so the other tab's goes first, whatever becomes of this
  // one.
  if (other) other->node()->setActive(false);
  if (globalLeaderboardArrow) globalLeaderboardArrow->setActive(global);
  if (weeklyLeaderboardArrow) weeklyLeaderboardArrow->setActive(!global);
  const std::vector<LeaderboardItemRef>& list = global ? globalLeaderboard : weeklyLeaderboard;
  if (emptyBoardNotice) emptyBoardNotice->setActive(global ? globalEmpty_ : weeklyEmpty_);
  // Either rows or the empty flag means the board has answered. An empty list is still passed on,
  // which clears rows the view kept from an earlier opening.
  if (!list.empty() || (global ? globalEmpty_ : weeklyEmpty_)) {
    if (view) {
      view->node()->setActive(true);
      view->StartScrollView(list);
    }
    return;
  }
  // Nothing is held for this tab, so its view stays hidden until onAnswer has rows for it.
  if (view) view->node()->setActive(false);
  loading_ = true;
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGLEADERBOARD), true, [this, life = lifeToken()] {
    if (life.expired()) return;
    loading_ = false;
    if (leaderboardWindow) leaderboardWindow->CloseWindow(false);
  });
  PlayFabManager::instance().GetTopPlayersLeaderboard(
      global ? kGlobalStatistic : kWeeklyStatistic, kRows,
      [this, global, life = lifeToken(), opening = opening_](bool ok, const std::vector<LeaderboardEntry>& rows) {
        if (life.expired() || opening != opening_) return;
        onAnswer(global, ok, rows);
      });
}

void UILeaderboardPanel::onAnswer(bool global, bool ok, const std::vector<LeaderboardEntry>& rows) {
  loading_ = false;
  DialogBox::HideLoadingScreen();
  // A board nobody is on yet answered as it should: the tab says so, where a failure would say
  // that the board could not be loaded.
  if (ok && rows.empty()) {
    (global ? globalEmpty_ : weeklyEmpty_) = true;
    // The flag is kept for the tab that asked, but the notice belongs to the tab now on screen.
    if (global != global_) return;
    if (emptyBoardNotice) emptyBoardNotice->setActive(true);
    if (UILeaderboardPanelScrollView* view = global ? globalLeaderboardScrollView : weeklyLeaderboardScrollView) {
      view->node()->setActive(true);
      view->StartScrollView({});
    }
    return;
  }
  // Neither the list nor the empty flag is touched on failure, so choosing the tab again sends a
  // new request.
  if (!ok) {
    if (globalLeaderboardScrollView) globalLeaderboardScrollView->node()->setActive(false);
    if (weeklyLeaderboardScrollView) weeklyLeaderboardScrollView->node()->setActive(false);
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::GETLEADERBOARDFAILED),
                    Game::GetLocTxt(LKeys::OK), nullptr);
    return;
  }
  std::vector<LeaderboardItemRef>& list = global ? globalLeaderboard : weeklyLeaderboard;
  // Rows go to the list of the tab that asked, not the one showing now.
  for (const LeaderboardEntry& row : rows) list.push_back(LeaderboardItem::fromEntry(row));
  // The player may have gone to the other tab while this one loaded: its list waits for them.
  if (global != global_) return;
  UILeaderboardPanelScrollView* view = global ? globalLeaderboardScrollView : weeklyLeaderboardScrollView;
  if (!view) return;
  view->node()->setActive(true);
  view->StartScrollView(list);
}

}  // namespace hearts
