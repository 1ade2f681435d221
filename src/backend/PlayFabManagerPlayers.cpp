// Other players as the backend knows them: the friends list, one user-data value or the account of
// another player, and the pictures of the local player and of anyone else.
#include <nlohmann/json.hpp>

#include "backend/BackendClient.h"
#include "backend/FacebookManager.h"
#include "backend/JsonMembers.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

using nlohmann::json;

namespace {

// A friend whose id is missing or not text is left out: nothing could be shown or asked for it.
std::vector<FriendInfo> friendRows(const json& data) {
  std::vector<FriendInfo> rows;
  auto list = data.find("Friends");
  // An answer without a friends array gives no rows, and GetFriendsList still reports that as a
  // success.
  if (list == data.end() || !list->is_array()) return rows;
  for (const json& f : *list) {
    FriendInfo row{json_members::text(f, {"FriendPlayFabId"}), json_members::text(f, {"TitleDisplayName"}), {}, {}};
    if (row.playFabId.empty()) continue;
    // The profile's name replaces the title's only when it is not empty, so a friend with a blank
    // profile name keeps the one already read. The avatar comes from the profile alone and stays
    // empty without one.
    if (auto p = f.find("Profile"); p != f.end() && p->is_object()) {
      if (std::string name = json_members::text(*p, {"DisplayName"}); !name.empty()) row.displayName = name;
      row.avatarUrl = json_members::text(*p, {"AvatarUrl"});
    }
    if (auto fb = f.find("FacebookInfo"); fb != f.end()) row.facebookId = json_members::text(*fb, {"FacebookId"});
    rows.push_back(std::move(row));
  }
  return rows;
}

// The avatar field as a guest avatar's index: a decimal number, and 0 for anything else.
int avatarIndexOf(const std::string& field) { return PlayFabManager::ParseCount(field); }

}  // namespace

void PlayFabManager::GetFriendsList(FriendsCallback done) {
  // Leaving before the count keeps sent_ to queries handed to the client.
  if (!canAsk()) return;
  ++sent_;
  client().getFriendsList(true, [done](const BackendResult& r) {
    if (!done) return;
    if (r.ok)
      done(true, friendRows(r.data));
    else
      done(false, {});
  });
}

void PlayFabManager::GetPlayerTitleData(const std::string& playFabId, const std::string& key,
                                        std::function<void(bool, const std::string&)> done) {
  if (!canAsk()) return;
  ++sent_;
  client().getUserData(playFabId, {key}, [done, key](const BackendResult& r) {
    if (!done) return;
    // A failed call is given the same end iterator as a missing "Data", so the one test below
    // covers both, and r.data is not searched after a failure.
    auto data = r.ok ? r.data.find("Data") : r.data.end();
    if (data == r.data.end() || !data->is_object() || data->empty()) return done(false, "");
    auto entry = data->find(key);
    // Data that came without this key still counts as a success, with an empty value; a missing or
    // empty "Data" is the failure above.
    done(true, entry == data->end() ? std::string() : json_members::text(*entry, {"Value"}));
  });
}

void PlayFabManager::GetPlayerAccountInfo(const std::string& playFabId, std::function<void(bool, const json&)> done) {
  if (!canAsk()) return;
  ++sent_;
  client().getAccountInfo(playFabId, [done](const BackendResult& r) {
    if (!done) return;
    auto info = r.ok ? r.data.find("AccountInfo") : r.data.end();
    if (info == r.data.end() || !info->is_object()) return done(false, json());
    // The caller gets a reference into the answer, not a copy, so it must copy whatever it keeps
    // past the callback.
    done(true, *info);
  });
}

void PlayFabManager::GetLocalPlayerProfileImage(PictureCallback done) {
  auto answer = [done](const ProfilePicture& picture) {
    if (done) done(picture);
  };
  if (PlayerPreference::loginType() != LoginType::Guest) {
    // A picture already held is answered at once, ahead of the network check, so it also shows
    // offline.
    if (const ProfilePicture& pic = PlayerProfile::facebookProfilePic(); !pic.empty()) return answer(pic);
    if (!Game::isConnectedToInternet()) {
      UIServices::log("Error. Get FB Picture Failed ");
      return answer({});
    }
    // The address is built from the Facebook id only when profileURL is empty, and is then kept
    // for later calls.
    if (profileURL.empty()) profileURL = FacebookManager::graphPictureUrl(FacebookManager::instance().facebookID);
    FacebookManager::instance().LoadImage(profileURL, [answer](bool ok, const ProfilePicture& pic, const std::string&) {
      if (!ok) UIServices::log("Error. Get FB Picture Failed ");
      answer(ok ? pic : ProfilePicture{});
    });
    return;
  }
  // A negative value marks an index not read yet. What is found stays in the field, and guestLogin
  // sends anything but -1 to the backend as the avatar.
  if (guestAvatarIndex < 0) guestAvatarIndex = avatarIndexOf(GetLocalUserAvatarURL());
  if (guestAvatarIndex < 0) return;
  // An index beyond the skin's list shows nothing rather than a wrong face.
  if (ProfilePicture pic = ProfilePicture::guestAvatar(guestAvatarIndex); !pic.empty()) answer(pic);
}

void PlayFabManager::GetProfileImage(const std::string& playFabId, const std::string& avatarUrl, PictureCallback done) {
  auto answer = [done](const ProfilePicture& picture) {
    if (done) done(picture);
  };
  // The address test must come first: avatarIndexOf reads text that is no number as 0, so an
  // address would show avatar 0.
  if (FacebookManager::isAbsoluteUri(avatarUrl)) {
    FacebookManager::instance().LoadImage(avatarUrl,
                                          [answer](bool ok, const ProfilePicture& pic, const std::string& error) {
                                            if (!ok) UIServices::log("Error. Get FB Picture Failed " + error);
                                            answer(ok ? pic : ProfilePicture{});
                                          });
    return;
  }
  int index = avatarIndexOf(avatarUrl);
  if (index >= 0) {
    if (ProfilePicture pic = ProfilePicture::guestAvatar(index); !pic.empty()) answer(pic);
    return;
  }
  // A negative index falls through to the account's own avatar field. A failed query answers with
  // an empty picture, while an index without an avatar gives no answer at all.
  GetPlayerAccountInfo(playFabId, [answer](bool ok, const json& info) {
    if (!ok) return answer({});
    auto title = info.find("TitleInfo");
    int i = avatarIndexOf(title == info.end() ? std::string() : json_members::text(*title, {"AvatarUrl"}));
    if (i < 0) return;
    if (ProfilePicture pic = ProfilePicture::guestAvatar(i); !pic.empty()) answer(pic);
  });
}

}  // namespace hearts
