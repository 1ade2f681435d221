#pragma once
// The Facebook invite window: the friends Facebook lets the player invite, with ticks, fetched at
// every opening.
#include <string>
#include <vector>

#include "backend/social/FacebookInviteItem.h"
#include "engine/Component.h"

namespace hearts {

struct FacebookGraphResult;
class UIWindow;
class UIFacebookInviteScrollView;

class UIFacebookInvitePanel : public engine::Component {
 public:
  UIWindow* inviteFriendsWindow = nullptr;
  UIFacebookInviteScrollView* inviteScrollView = nullptr;
  std::vector<FacebookInviteItemRef> invitableFriends;
  std::vector<std::string> invitableFriendsIDs;

  void InviteAll();
  void InviteSelected();
  void CloseInviteFriendsWindow();

  // The rows of a Graph answer: its "data" array, in order; an element without an id is left out,
  // since nobody could be invited through it.
  static std::vector<FacebookInviteItemRef> itemsOf(const std::string& graphAnswer);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void onAnswer(const FacebookGraphResult& result);
  void clearTicks();

  bool loading_ = false;
  unsigned opening_ = 0;
};

}  // namespace hearts
