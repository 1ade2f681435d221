/*
 * Fetches the friends a moment after the window is enabled and fills the scroll view, or shows a
 * message whose button closes the window. Disabling cancels a fetch that has not started and
 * raises opening_, so that the answer to one already sent is ignored.
 */
#include "UIFriendsPanel.h"

#include "backend/PlayFabManager.h"
#include "backend/social/UIFriendsPanelScrollView.h"
#include "engine/Node.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIWindow.h"

namespace hearts {

namespace {
// Lets the window finish coming in before the loading screen covers it.
constexpr double kLoadDelay = 0.1;
}  // namespace

void UIFriendsPanel::onEnable() {
  friends.clear();
  // Starting with an empty list clears the rows of the previous opening during the delay.
  if (friendsPanelScrollView) friendsPanelScrollView->StartScrollView(friends);
  invoke("load", kLoadDelay, [this] { load(); });
}

void UIFriendsPanel::onDisable() {
  ++opening_;
  // A window closed within the 0.1 second delay never sends its request.
  cancelInvoke("load");
  if (loading_) DialogBox::HideLoadingScreen();
  loading_ = false;
}

void UIFriendsPanel::load() {
  loading_ = true;
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGFRIENDS), true, [this, life = lifeToken()] {
    if (life.expired()) return;
    loading_ = false;
    if (friendsWindow) friendsWindow->CloseWindow(false);
  });
  PlayFabManager::instance().GetFriendsList(
      [this, life = lifeToken(), opening = opening_](bool ok, const std::vector<FriendInfo>& list) {
        if (life.expired() || opening != opening_) return;
        onAnswer(ok, list);
      });
}

void UIFriendsPanel::onAnswer(bool ok, const std::vector<FriendInfo>& list) {
  loading_ = false;
  DialogBox::HideLoadingScreen();
  if (!ok) return closeAfter(LKeys::GETFRIENDLISTFAILED);
  if (list.empty()) return closeAfter(LKeys::NOFRIENDS);
  // Appending is enough, since onEnable emptied the list before this request.
  for (const FriendInfo& info : list) friends.push_back(FriendItem::fromInfo(info));
  if (friendsPanelScrollView) friendsPanelScrollView->StartScrollView(friends);
}

void UIFriendsPanel::closeAfter(LKeys body) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK),
                  [this, life = lifeToken()](bool, bool) {
                    // The window may be gone by the time the message is dismissed, so the life
                    // token is checked before any member is read.
                    if (!life.expired() && friendsWindow) friendsWindow->CloseWindow(false);
                  });
}

}  // namespace hearts
