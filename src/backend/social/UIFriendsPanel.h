#pragma once
// The friends window: the player's backend friends, fetched afresh at every opening. The app has
// no presence data, so each friend is listed offline.
#include <vector>

#include "backend/social/FriendItem.h"
#include "engine/Component.h"
#include "ui/LKeys.h"

namespace hearts {

class UIWindow;
class UIFriendsPanelScrollView;

class UIFriendsPanel : public engine::Component {
 public:
  UIWindow* friendsWindow = nullptr;
  UIFriendsPanelScrollView* friendsPanelScrollView = nullptr;
  std::vector<FriendItemRef> friends;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void load();
  void onAnswer(bool ok, const std::vector<FriendInfo>& list);
  void closeAfter(LKeys body);

  bool loading_ = false;
  unsigned opening_ = 0;
};

}  // namespace hearts
