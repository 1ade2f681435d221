// The Facebook half of the backend manager: signing in with a Facebook identity, the way back when
// Facebook gives none, and linking an identity to the guest account already signed in.
#include <string>
#include <vector>

#include "backend/BackendClient.h"
#include "backend/FacebookManager.h"
#include "backend/JsonMembers.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerProfile.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIServices.h"

namespace hearts {

using nlohmann::json;

namespace {

const std::vector<std::string> kLoginPermissions{"public_profile", "email"};
// A linked guest also lets the game find its Facebook friends.
const std::vector<std::string> kLinkPermissions{"public_profile", "email", "user_friends"};

void alert(LKeys title, LKeys body, Dialog::Callback closed) {
  DialogBox::Show(Game::GetLocTxt(title), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK), std::move(closed));
}

void becomeFacebookPlayer() {
  PlayerPreference::setLoginType(LoginType::Facebook);
  FacebookManager::instance().GetProfileInfo();
}

}  // namespace

void PlayFabManager::withFacebookSdk(std::function<void()> ready) {
  FacebookSdk& sdk = FacebookManager::instance().sdk();
  auto completion = [ready = std::move(ready)] {
    FacebookManager::instance().sdk().activateApp();
    ready();
  };
  if (sdk.isInitialized()) return completion();
  sdk.init(completion,
           [](bool hidden) { UIServices::log(hidden ? "Facebook hides the game" : "Facebook shows the game"); });
}

void PlayFabManager::facebookLogin() {
  setStatus(Game::GetLocTxt(LKeys::LOGGINGINTOFB) + "...");
  withFacebookSdk([this] {
    FacebookSdk& sdk = FacebookManager::instance().sdk();
    if (sdk.isLoggedIn()) return loginWithFacebookToken(sdk.currentAccessToken());
    sdk.logInWithReadPermissions(kLoginPermissions, [this](const std::string& error, bool) {
      FacebookSdk& fb = FacebookManager::instance().sdk();
      if (error.empty() && fb.isLoggedIn()) return loginWithFacebookToken(fb.currentAccessToken());
      facebookLoginFailed(error);
    });
  });
}

void PlayFabManager::facebookLoginFailed(const std::string& error) {
  UIServices::log(error.empty() ? "Facebook login cancelled" : "Facebook login error : " + error);
  alert(LKeys::ALERT, LKeys::SOMETHINGWENTWRONG, [this, error](bool, bool) { FBLoginErrorDialogCallback(error); });
}

void PlayFabManager::FBLoginErrorDialogCallback(const std::string& error) {
  if (!PlayerPreference::isLoggedIn()) {
    if (showLoginScreen) showLoginScreen();
    return;
  }
  // A device that signed in before plays on with the profile it keeps.
  BackendError e;
  e.message = error;
  onLoginEventHandler(false, LoginType::Facebook, false, &e);
  onLoginEvent().raise(false, LoginType::Facebook, false, &e);
  onPlayfabSetupCompleteEvent().raise(false);
}

void PlayFabManager::loginWithFacebookToken(const std::string& token) {
  ++sent_;
  client().loginWithFacebook(token, true, BackendClient::loginPayloadRequest(), [this](const BackendResult& r) {
    if (!r.ok) return loginFailed(r.error);
    const json* found = json_members::find(r.data, {"InfoResultPayload"});
    const json payload = found && found->is_object() ? *found : json::object();
    const json* newly = json_members::find(r.data, {"NewlyCreated"});
    const bool created = newly && newly->is_boolean() && newly->get<bool>();
    PlayerProfile::playFabID = json_members::text(r.data, {"PlayFabId"});
    if (json_members::find(payload, {"PlayerProfile"}))
      profileURL = json_members::text(payload, {"PlayerProfile", "AvatarUrl"});
    FacebookManager& facebook = FacebookManager::instance();
    facebook.GetProfileInfo();
    PlayerPreference::setLoginType(LoginType::Facebook);
    facebook.facebookFullName = json_members::text(payload, {"AccountInfo", "FacebookInfo", "FullName"});
    facebook.facebookID = json_members::text(payload, {"AccountInfo", "FacebookInfo", "FacebookId"});
    onLoginEventHandler(true, LoginType::Facebook, created, nullptr);
    onLoginEvent().raise(true, LoginType::Facebook, created, nullptr);
    // Other players find this account by its Facebook id.
    UpdateUserData("facebookID", facebook.facebookID, UserDataPermission::Public);
    UpdateUserTitleDisplayName(facebook.facebookFullName);
    ProcessPlayerDataPayLoad(payload);
  });
}

void PlayFabManager::LinkFacebookToGuestAccount() {
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::LOGGINGINTOFB) + "...", false);
  withFacebookSdk([this] {
    FacebookSdk& sdk = FacebookManager::instance().sdk();
    if (sdk.isLoggedIn()) return linkFacebookToken(sdk.currentAccessToken());
    sdk.logInWithReadPermissions(kLinkPermissions, [this](const std::string& error, bool) {
      FacebookSdk& fb = FacebookManager::instance().sdk();
      if (error.empty() && fb.isLoggedIn()) return linkFacebookToken(fb.currentAccessToken());
      // The guest is still signed in: a link given up on leaves the session as it was, where the
      // login's way back would end it and drop every later write of this run.
      UIServices::log(error.empty() ? "Facebook link cancelled" : "Facebook link error : " + error);
      DialogBox::HideLoadingScreen();
      alert(LKeys::ALERT, LKeys::SOMETHINGWENTWRONG, nullptr);
    });
  });
}

void PlayFabManager::linkFacebookToken(const std::string& token) {
  ++sent_;
  client().linkFacebookAccount(token, [](const BackendResult& r) {
    DialogBox::HideLoadingScreen();
    if (r.ok) {
      alert(LKeys::SUCCESS, LKeys::ACCOUNTLINKSUCCESS, nullptr);
      becomeFacebookPlayer();
      return;
    }
    UIServices::log("LinkFacebookAccount error : " + r.error.message);
    switch (r.error.code) {
      // The identity is this account's already: the player is a Facebook player from now on.
      case 1011: alert(LKeys::ALERT, LKeys::ACCOUNTALREADYLINKED, [](bool, bool) { becomeFacebookPlayer(); }); break;
      case 1012: alert(LKeys::ALERT, LKeys::ACCOUNTCLAIMED, nullptr); break;
      case 1013: alert(LKeys::ALERT, LKeys::INVALIDFBLOGIN, nullptr); break;
      default: break;
    }
  });
}

}  // namespace hearts
