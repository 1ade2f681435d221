#pragma once
// One person on a leaderboard as its rows show them. Rows share the record with the list, so a
// picture downloaded once stays with it while the window is open.
#include <memory>
#include <string>

#include "backend/PlayFabManager.h"
#include "backend/ProfilePicture.h"

namespace hearts {

struct LeaderboardItem {
  std::string name;
  std::string playfabID;
  std::string pictureURL;
  std::string facebookID;
  ProfilePicture profileSprite;
  int position = 0;  // the standing shown, counted from 1
  int score = 0;

  // The service counts positions from 0; players count from 1.
  static std::shared_ptr<LeaderboardItem> fromEntry(const LeaderboardEntry& row) {
    auto item = std::make_shared<LeaderboardItem>();
    item->name = row.displayName;
    item->playfabID = row.playFabId;
    item->pictureURL = row.avatarUrl;
    item->position = row.position + 1;
    item->score = row.statValue;
    return item;
  }
};

using LeaderboardItemRef = std::shared_ptr<LeaderboardItem>;

}  // namespace hearts
