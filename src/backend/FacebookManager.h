#pragma once
// The player's Facebook side, apart from signing in (the backend manager drives that): the name,
// id and picture of the signed-in player, pictures downloaded from any address, invitations to
// friends and sharing the game.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/FacebookSdk.h"
#include "backend/ProfilePicture.h"

namespace hearts {

using LoadImageCallback = std::function<void(bool success, const ProfilePicture& picture, const std::string& error)>;

class FacebookManager {
 public:
  static FacebookManager& instance();

  std::string facebookID;
  std::string facebookFullName;
  std::vector<std::string> friendsToInvite;

  // The SDK every Facebook call goes through: the desktop one with the skin's settings unless a
  // test or a platform build put another in.
  FacebookSdk& sdk();
  void setSdk(std::unique_ptr<FacebookSdk> sdk);
  // The SDK is initialised and has a signed-in user.
  bool isLoggedIn();
  // Asks Graph for the player's name, id and picture: the name becomes the local player name, the
  // picture the profile's Facebook picture and the backend's avatar address. A failed or malformed
  // answer changes nothing.
  void GetProfileInfo();
  // Signs out of Facebook only: the backend session, the login type and facebookID stay.
  void LogOut();

  // Downloads the picture at `url` and answers once, on the main thread: (false, none, reason) for
  // an address that is not absolute, a failed download, or a picture of 8 pixels or less across
  // (what the picture service sends for a missing one). `forcePull` has no effect.
  void LoadImage(const std::string& url, LoadImageCallback callback, bool forcePull = false);
  void OnPlayerSelected(bool selected, const std::string& id);

  // Friends who can be invited, as Graph answered ("data": id, name, picture.data.url).
  void GetInvitableFriends(FacebookSdk::GraphCallback handler);
  // Invites the ticked friends; `callback(true)` when the request went out. The ticks are cleared
  // after every invitation, failed or not. Nothing ticked: a dialog and no request.
  void InviteSelected(std::function<void(bool)> callback);
  // Invites everyone listed; an empty list is a dialog and no request.
  void InviteAll(const std::vector<std::string>& invitableFriendsIDs);
  // Shares a link to the game. Offline: a dialog, and `callback` is not called.
  void Share(std::function<void(bool)> callback = {});
  // An invitation whose recipients the player picks in Facebook's dialog; a player signed in
  // otherwise is asked to switch to Facebook.
  void InviteToPlayGames();
  // Posts a picture of the screen with a line about the game, after asking to post for the player.
  void ShareScreenshot();

  // A well-formed absolute address (scheme "://" host ...): how a picture address is told apart
  // from a guest avatar's index.
  static bool isAbsoluteUri(const std::string& text);
  // The Graph service's address (HEARTS_FACEBOOK_GRAPH_URL, else the backend's own stand-in), and
  // the square picture of a Facebook user there.
  static std::string graphBaseUrl();
  static std::string graphPictureUrl(const std::string& facebookId);

  // Back to a fresh process (tests).
  void reset();

 private:
  void sendInvitation(const std::vector<std::string>& to, int maxRecipients, std::function<void(bool)> done);
  std::unique_ptr<FacebookSdk> sdk_;
};

}  // namespace hearts
