#pragma once
// One backend friend as the friends list shows them. The app receives no presence, so a friend is
// never online.
#include <memory>
#include <string>

#include "backend/PlayFabManager.h"
#include "backend/ProfilePicture.h"

namespace hearts {

struct FriendItem {
  std::string name;
  std::string playfabID;
  std::string pictureURL;
  std::string facebookID;  // empty until a failed picture made the row look it up
  bool selected = false;
  bool isOnline = false;
  ProfilePicture profileSprite;

  static std::shared_ptr<FriendItem> fromInfo(const FriendInfo& info) {
    auto item = std::make_shared<FriendItem>();
    item->name = info.displayName;
    item->playfabID = info.playFabId;
    item->pictureURL = info.avatarUrl;
    return item;
  }
};

using FriendItemRef = std::shared_ptr<FriendItem>;

}  // namespace hearts
