#pragma once
// One Facebook friend who can be invited, with the tick the player gave them.
#include <memory>
#include <string>

#include "backend/ProfilePicture.h"

namespace hearts {

struct FacebookInviteItem {
  std::string friendName;
  std::string inviteToken;  // the id Facebook gave the invitable friend
  std::string pictureURL;
  bool selected = false;
  ProfilePicture profileSprite;
};

using FacebookInviteItemRef = std::shared_ptr<FacebookInviteItem>;

}  // namespace hearts
