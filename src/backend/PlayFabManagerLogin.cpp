// The login half of the backend manager: signing in, and applying what a login brings back to the
// profile and the title's settings. It is the half that talks to the profile.
#include <cstdint>
#include <cstdlib>

#include "backend/AchievementsHandler.h"
#include "backend/BackendClient.h"
#include "backend/JsonMembers.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIServices.h"

namespace hearts {

using nlohmann::json;

namespace {

std::string loginErrorLine(const BackendError& e) {
  if (e.code == 1000 && e.details.count("Password")) return "Invalid Password";
  if (e.code == 1000 && e.details.count("Username")) return "Invalid Username";
  switch (e.code) {
    case 1001:
      return "Account Not Found, you must have a linked PlayFab account. Start by registering a new account or "
             "using your device id";
    case 1002: return "Account Banned";
    case 1003: return "Invalid Username or Password";
    case 1007: return "Invalid Username";
    default: return "Error " + std::to_string(e.httpStatus) + ": " + e.message;
  }
}

double loginStarted = 0;

}  // namespace

void PlayFabManager::Login(LoginType type) {
  loginStarted = engine::Time::realNow();
  if (!Game::isConnectedToInternet()) {
    // Nothing is sent: the game cannot start its session without a network.
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    [](bool, bool) {
                      if (auto* app = engine::App::current()) app->requestQuit(0);
                    });
    return;
  }
  if (type == LoginType::Guest) guestLogin();
  if (type == LoginType::Facebook) facebookLogin();
  // None asks for nothing.
}

void PlayFabManager::setStatus(const std::string& line) const {
  if (showStatus) showStatus(line);
}

void PlayFabManager::guestLogin() {
  setStatus(Game::GetLocTxt(LKeys::LOGGINGIN) + "...");
  ++sent_;
  client().loginWithCustomId(engine::Platform::deviceId(), true, BackendClient::loginPayloadRequest(),
                             [this](const BackendResult& r) {
                               if (!r.ok) return loginFailed(r.error);
                               const json* newly = json_members::find(r.data, {"NewlyCreated"});
                               const bool created = newly && newly->is_boolean() && newly->get<bool>();
                               PlayerProfile::playFabID = json_members::text(r.data, {"PlayFabId"});
                               onLoginEventHandler(true, LoginType::Guest, created, nullptr);
                               onLoginEvent().raise(true, LoginType::Guest, created, nullptr);
                               PlayerPreference::setLoginType(LoginType::Guest);
                               UpdateUserTitleDisplayName(PlayerPreference::playerName());
                               if (guestAvatarIndex != -1) UpdateUserAvatarURL(std::to_string(guestAvatarIndex));
                               profileURL = std::to_string(PlayerPreference::avatarIndex());
                               const json* payload = json_members::find(r.data, {"InfoResultPayload"});
                               ProcessPlayerDataPayLoad(payload ? *payload : json::object());
                             });
}

void PlayFabManager::onLoginEventHandler(bool success, LoginType type, bool newAccount, const BackendError* error) {
  loggedInToCurrentSession = success;
  // The interface's "signed in" guard asks this manager.
  UIServices::setSessionLogin([this] { return loggedInToCurrentSession; });
  if (success) {
    PlayerPreference::setLoginType(type);
    PlayerPreference::setIsLoggedIn(true);
    isNewAccount = newAccount;
    setStatus(Game::GetLocTxt(LKeys::FETCHINGUSERDATA));
    return;
  }
  if (error) UIServices::log("OnLoginError : " + loginErrorLine(*error));
}

void PlayFabManager::loginFailed(const BackendError& error) {
  onLoginEventHandler(false, LoginType::None, false, &error);
  onLoginEvent().raise(false, LoginType::None, false, &error);
  onPlayfabError(error);
}

void PlayFabManager::onPlayfabError(const BackendError& error) {
  if (PlayerPreference::isLoggedIn()) {
    // This device signed in before: it plays on with the profile it keeps.
    onPlayfabSetupCompleteEvent().raise(false);
    return;
  }
  // A service that cannot be reached is told apart from a refusal: the player is asked to check the
  // connection, then sent back to the login screen.
  if (error.code == 1123) {
    DialogBox::HideLoadingScreen();
    DialogBox::Show(Game::GetLocTxt(LKeys::NETWORKERROR), Game::GetLocTxt(LKeys::CONNECTFAILED),
                    Game::GetLocTxt(LKeys::OK), [this](bool, bool) {
                      if (showLoginScreen) showLoginScreen();
                    });
  }
}

void PlayFabManager::ProcessPlayerDataPayLoad(const json& payload) {
  // 1. Coins, from the backend's balance.
  if (const json* currency = json_members::find(payload, {"UserVirtualCurrency"}); currency && currency->is_object()) {
    const json* cn = json_members::find(*currency, {Game::CURRENCY_COINS});
    // A balance that is not a whole number is a broken answer: the coins the device has stay.
    if (!cn)
      PlayerProfile::InitCurrency(0);
    else if (cn->is_number_integer() && cn->get<long long>() >= 0 && cn->get<long long>() <= INT32_MAX)
      PlayerProfile::InitCurrency(cn->get<int>());
    else
      UIServices::log("Virtual Currency Entry is not a balance: " + cn->dump());
  } else {
    UIServices::log("Virtual Currency Entry Not Found.");
  }
  // 2. The name the account holds; an account without one takes the local name.
  const json empty = json::object();
  const json* account = json_members::find(payload, {"AccountInfo"});
  const json* titleInfo = json_members::find(payload, {"AccountInfo", "TitleInfo"});
  const std::string displayName = titleInfo ? json_members::text(*titleInfo, {"DisplayName"}) : std::string();
  if (!displayName.empty()) PlayerProfile::setPlayerName(displayName);
  if (PlayerProfile::playerName().empty()) UpdateUserTitleDisplayName(PlayerPreference::playerName());
  // 3. Keep what came: user data, account info, title data. Each login replaces all three.
  completeUserData.clear();
  if (const json* data = json_members::find(payload, {"UserData"}); data && data->is_object())
    for (auto& [key, record] : data->items())
      if (const json* v = json_members::find(record, {"Value"}); v && v->is_string())
        completeUserData[key] = v->get<std::string>();
  userAccountInfo = account && account->is_object() ? *account : json();
  completeTitleData.clear();
  if (const json* data = json_members::find(payload, {"TitleData"}); data && data->is_object())
    for (auto& [key, value] : data->items())
      if (value.is_string()) completeTitleData[key] = value.get<std::string>();
  // The achievements stored with the account, or a fresh set for one that has none.
  if (auto it = completeUserData.find(Game::PLAYERDATA_ACHIEVEMENTS);
      it != completeUserData.end() && !it->second.empty())
    AchievementsHandler::instance().LoadAchievementsData(it->second);
  else
    AchievementsHandler::instance().CreateNewAchievementsData();
  // 4. The avatar: a guest's field holds its picture's index, and the device's choice is written back.
  if (guestAvatarIndex == -1)
    guestAvatarIndex = ParseCount(titleInfo ? json_members::text(*titleInfo, {"AvatarUrl"}) : "");
  if (PlayerPreference::loginType() == LoginType::Guest)
    UpdateUserAvatarURL(std::to_string(PlayerPreference::avatarIndex()));
  // 5. XP.
  if (auto it = completeUserData.find(Game::PLAYERDATA_PLAYERXP); it != completeUserData.end())
    PlayerProfile::setPlayerXP(ParseCount(it->second));
  else
    UpdateUserData(Game::PLAYERDATA_PLAYERXP, "0", UserDataPermission::Private);
  // 6.
  UIServices::log("Login data applied in " + std::to_string(engine::Time::realNow() - loginStarted) + " s");
  // Signing in with Facebook is an achievement of its own; completing it again changes nothing.
  if (PlayerPreference::loginType() == LoginType::Facebook)
    AchievementsHandler::instance().MarkAchievementAsCompleted("loginwithfacebook");
  // 8. The title's settings, each only when its key came.
  applyTitleData();
  // 9.
  onPlayfabSetupCompleteEvent().raise(true);
}

void PlayFabManager::applyTitleData() {
  auto has = [this](const char* key, auto apply) {
    if (auto it = completeTitleData.find(key); it != completeTitleData.end()) apply(it->second);
  };
  has("photongameversion", [this](const std::string& v) { title.photonGameVersion = ParseCount(v); });
  has("crosspromotiondata", [this](const std::string& v) { title.crossPromotionDataJSON = v; });
  has("admobpriority", [this](const std::string& v) { title.admobPriority = ParseCount(v); });
  has("shareurl", [this](const std::string& v) {
    if (v.empty()) return;
    json share = json::parse(v, nullptr, false);
    title.shareUrlAvailablePlatformsMessage = json_members::text(share, {"message"});
  });
  has("showinterstitialonlaunch", [this](const std::string& v) { title.showInterstitialOnLaunch = v == "true"; });
  has("interstitialonlaunchfrequency",
      [this](const std::string& v) { title.interstitialOnLaunchFrequency = ParseCount(v); });
}

void PlayFabManager::UpdateUserTitleDisplayName(const std::string& name) {
  if (!canWrite()) return;
  ++sent_;
  client().updateUserTitleDisplayName(name, [name](const BackendResult& r) {
    if (r.ok)
      PlayerProfile::setPlayerName(name);
    else
      UIServices::log("UpdateUserTitleDisplayNameCallBackError : " + r.error.message);
  });
}

std::string PlayFabManager::GetLocalUserAvatarURL() const {
  if (userAccountInfo.is_null()) {
    UIServices::log("GetUserAvatarURL Error : userAccountInfo is null");
    return "";
  }
  return json_members::text(userAccountInfo, {"TitleInfo", "AvatarUrl"});
}

}  // namespace hearts
