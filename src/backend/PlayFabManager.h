#pragma once
// The game's one gateway to the player backend: the guest login, what a login brings back (coins,
// name, XP, user data and the title's settings), and the writes of user data, statistics and coins.
// Until a login succeeds every write is skipped, so the rest of the game can call it at all times.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/BackendResult.h"
#include "backend/PlayerPreference.h"
#include "backend/ProfilePicture.h"
#include "engine/Event.h"

namespace hearts {

class BackendClient;

enum class UserDataPermission { Private, Public };

// The title's remote settings, as the last login that had each key left them.
struct TitleSettings {
  int photonGameVersion = -1;
  int admobPriority = -1;
  bool showInterstitialOnLaunch = false;
  int interstitialOnLaunchFrequency = 1;
  std::string crossPromotionDataJSON;
  std::string shareUrlAvailablePlatformsMessage;
};

// One row of a leaderboard, as the service returns it; `position` counts from 0.
struct LeaderboardEntry {
  std::string playFabId;
  int position = 0;
  int statValue = 0;
  std::string displayName;
  std::string avatarUrl;
};
// A friend of the player on the backend, with what its profile shows.
struct FriendInfo {
  std::string playFabId;
  std::string displayName;
  std::string avatarUrl;
  std::string facebookId;
};
using FriendsCallback = std::function<void(bool success, const std::vector<FriendInfo>& friends)>;
using PictureCallback = std::function<void(const ProfilePicture& picture)>;

using LeaderboardCallback = std::function<void(bool success, const std::vector<LeaderboardEntry>& rows)>;

class PlayFabManager {
 public:
  static PlayFabManager& instance();

  // After every login attempt: success, the type signed in with, whether the account is new, and the
  // error of a failure (null on success).
  static engine::Event<bool, LoginType, bool, const BackendError*>& onLoginEvent();
  // When the login's data has been applied (true), or when the game must go on without it (false).
  static engine::Event<bool>& onPlayfabSetupCompleteEvent();

  bool loggedInToCurrentSession = false;
  bool isNewAccount = false;
  int guestAvatarIndex = -1;
  std::string profileURL;
  std::map<std::string, std::string> completeUserData;
  std::map<std::string, std::string> completeTitleData;
  nlohmann::json userAccountInfo;  // null until a login brings it
  TitleSettings title;

  void Login(LoginType type);
  void ProcessPlayerDataPayLoad(const nlohmann::json& payload);

  void UpdateUserData(const std::string& key, const std::string& value, UserDataPermission permission);
  void UpdateUserTitleDisplayName(const std::string& name);
  void UpdateUserAvatarURL(const std::string& url);
  std::string GetLocalUserAvatarURL() const;
  // A count as the title and user data hold them: a decimal integer; anything else reads as 0.
  static int ParseCount(const std::string& text);
  // The stored user-data count of `key`; 0 when the account has none or it is not a number.
  int GetLocalPlayerCount(const std::string& key) const;
  // The stored user-data value of `key`, looked up synchronously.
  void GetLocalPlayerTitleData(const std::string& key, const std::function<void(bool, const std::string&)>& done) const;
  void SubmitStatistic(const std::string& name, int value);
  // Leaderboard queries: never answered without a session, (false, none) when the service fails.
  void GetTopPlayersLeaderboard(const std::string& name, int maxResults, LeaderboardCallback done);
  void GetLeaderboardAroundCurrentUser(const std::string& name, int maxResults, LeaderboardCallback done);
  // The title's latest news item: (true, title, body), or (false, "", "") when there is none or the
  // service fails. Sent whether or not a session exists.
  void FetchTitleNews(std::function<void(bool, const std::string&, const std::string&)> done);

  // Other players. The queries are never answered without a session; a failure answers
  // (false, none).
  void GetFriendsList(FriendsCallback done);
  void GetPlayerTitleData(const std::string& playFabId, const std::string& key,
                          std::function<void(bool, const std::string&)> done);
  void GetPlayerAccountInfo(const std::string& playFabId, std::function<void(bool, const nlohmann::json&)> done);
  // Pictures from the avatar field: a picture address is downloaded, anything else is a guest
  // avatar's index (0 when it is no number). No answer when the index has no avatar.
  void GetLocalPlayerProfileImage(PictureCallback done);
  void GetProfileImage(const std::string& playFabId, const std::string& avatarUrl, PictureCallback done);

  void AddUserVirtualCurrency(int amount, const std::string& currency);
  void SubtractUserVirtualCurrency(int amount, const std::string& currency);

  // Facebook: the login's failure path, and linking an identity to the signed-in guest account
  // (which keeps the account and its data; no new login).
  // After a Facebook login that failed (`error` says why) or was cancelled (`error` empty): the
  // login screen on a device that never signed in, else a failed login event and the game going
  // on without the backend.
  void FBLoginErrorDialogCallback(const std::string& error);
  void LinkFacebookToGuestAccount();

  // The client the calls go through; made from the skin's settings on first use.
  BackendClient& client();
  void setClient(std::unique_ptr<BackendClient> client);
  // Shows the login screen after a failure the player must answer; the shell sets it.
  std::function<void()> showLoginScreen;
  // Writes the login's progress into the splash screen's status line; the shell sets it.
  std::function<void(const std::string&)> showStatus;

  // What was skipped and sent, for tests, diagnostics and measurements.
  int skippedWrites() const { return skipped_; }
  int requestsSent() const { return sent_; }
  void reset();

  PlayFabManager();
  ~PlayFabManager();

 private:
  void guestLogin();
  void onLoginEventHandler(bool success, LoginType type, bool newAccount, const BackendError* error);
  void onPlayfabError(const BackendError& error);
  // A login the service refused or never answered: the failed login event, then the way back.
  void loginFailed(const BackendError& error);
  void sendUserData(std::string key, std::string value, bool isPrivate, int retriesLeft);
  bool canWrite();
  bool canAsk() const;
  void applyTitleData();
  void setStatus(const std::string& text) const;

  // Facebook (PlayFabManagerFacebook.cpp).
  void facebookLogin();
  void withFacebookSdk(std::function<void()> ready);
  void loginWithFacebookToken(const std::string& token);
  void facebookLoginFailed(const std::string& error);
  void linkFacebookToken(const std::string& token);

  std::unique_ptr<BackendClient> client_;
  int skipped_ = 0;
  int sent_ = 0;
};

}  // namespace hearts
