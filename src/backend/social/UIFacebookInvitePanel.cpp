/*
 * Asks Facebook for the invitable friends whenever the panel is enabled, and hands the parsed rows
 * to the scroll view. Disabling the panel raises opening_, and a pending answer carries the value
 * it was asked under, so one that arrives after its window closed is dropped. Ticks live in the
 * row records and are mirrored in FacebookManager, so the two have to change together.
 */
#include "UIFacebookInvitePanel.h"

#include <nlohmann/json.hpp>

#include "backend/FacebookManager.h"
#include "backend/JsonMembers.h"
#include "backend/social/UIFacebookInviteScrollView.h"
#include "engine/Node.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIWindow.h"

namespace hearts {

std::vector<FacebookInviteItemRef> UIFacebookInvitePanel::itemsOf(const std::string& graphAnswer) {
  std::vector<FacebookInviteItemRef> items;
  // With exceptions turned off, malformed text gives a discarded value here instead of throwing
  // out of the answer's callback.
  const nlohmann::json answer = nlohmann::json::parse(graphAnswer, nullptr, false);
  const nlohmann::json* data = json_members::find(answer, {"data"});
  if (!data || !data->is_array()) return items;
  for (const nlohmann::json& row : *data) {
    auto item = std::make_shared<FacebookInviteItem>();
    item->inviteToken = json_members::text(row, {"id"});
    if (item->inviteToken.empty()) continue;
    item->friendName = json_members::text(row, {"name"});
    item->pictureURL = json_members::text(row, {"picture", "data", "url"});
    items.push_back(std::move(item));
  }
  return items;
}

void UIFacebookInvitePanel::onEnable() {
  loading_ = true;
  // Rows left from an earlier opening stay hidden until the new answer has replaced them.
  if (inviteScrollView) inviteScrollView->node()->setActive(false);
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGFRIENDS), true, [this, life = lifeToken()] {
    if (life.expired()) return;
    loading_ = false;
    if (inviteFriendsWindow) inviteFriendsWindow->CloseWindow(false);
  });
  FacebookManager::instance().GetInvitableFriends(
      [this, life = lifeToken(), opening = opening_](const FacebookGraphResult& result) {
        if (life.expired() || opening != opening_) return;
        onAnswer(result);
      });
}

void UIFacebookInvitePanel::onDisable() {
  ++opening_;
  // The flag tells whether this panel still has its loading screen up; once answered, there is
  // none of its own to hide.
  if (loading_) DialogBox::HideLoadingScreen();
  loading_ = false;
}

void UIFacebookInvitePanel::onAnswer(const FacebookGraphResult& result) {
  loading_ = false;
  invitableFriends.clear();
  invitableFriendsIDs.clear();
  if (result.error.empty() && !result.cancelled) invitableFriends = itemsOf(result.rawResult);
  for (const auto& item : invitableFriends) invitableFriendsIDs.push_back(item->inviteToken);
  DialogBox::HideLoadingScreen();
  // An error, a cancelled request and an answer without a usable row all end here with the same
  // message.
  if (invitableFriends.empty()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::GETFRIENDLISTFAILED),
                    Game::GetLocTxt(LKeys::OK), [this, life = lifeToken()](bool, bool) {
                      if (!life.expired()) CloseInviteFriendsWindow();
                    });
    return;
  }
  if (!inviteScrollView) return;
  inviteScrollView->node()->setActive(true);
  inviteScrollView->StartScrollView(invitableFriends);
}

void UIFacebookInvitePanel::InviteAll() { FacebookManager::instance().InviteAll(invitableFriendsIDs); }

void UIFacebookInvitePanel::InviteSelected() {
  FacebookManager::instance().InviteSelected([this, life = lifeToken()](bool success) {
    if (!success || life.expired()) return;
    clearTicks();
    // Clearing the ticks changes only the records, so the rows are refreshed afterwards. A failed
    // invitation leaves the ticks as they were.
    if (inviteScrollView) inviteScrollView->UpdateCells();
  });
}

void UIFacebookInvitePanel::CloseInviteFriendsWindow() {
  clearTicks();
  if (inviteFriendsWindow) inviteFriendsWindow->CloseWindow(false);
}

void UIFacebookInvitePanel::clearTicks() {
  // The manager's list of whom to invite follows the ticks, so a later invitation sends nobody the
  // player can no longer see ticked.
  for (const auto& item : invitableFriends) {
    // This has to come before the flag is cleared, since the flag decides whether the manager is
    // told.
    if (item->selected) FacebookManager::instance().OnPlayerSelected(false, item->inviteToken);
    item->selected = false;
  }
}

}  // namespace hearts
