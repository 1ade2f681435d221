/*
 * Fetches the signed-in player's name, id and picture, downloads pictures from any address, and
 * sends invitations and shares, with the Facebook calls going through one SDK object built on
 * first use. Results arrive in callbacks, which write to this object, to the player's preferences
 * and profile, and to PlayFabManager. Ids ticked through OnPlayerSelected gather in
 * friendsToInvite until InviteSelected sends them, and the answer to an invitation sent by
 * sendInvitation empties the list. GetProfileInfo does nothing until the SDK is initialised and
 * signed in, so a login has to come first.
 */
#include "FacebookManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/DesktopFacebookSdk.h"
#include "backend/JsonMembers.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "backend/SkinFacebookConfig.h"
#include "engine/App.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/WebRequests.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/LKeys.h"
#include "ui/UIServices.h"

namespace hearts {

// Built on the first call and kept until the process ends. Callbacks below capture `this`, so they
// rely on the manager outliving its requests.
FacebookManager& FacebookManager::instance() {
  static FacebookManager manager;
  return manager;
}

bool FacebookManager::isAbsoluteUri(const std::string& text) {
  size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  size_t hostEnd = text.find_first_of("/?#", colon + 3);
  std::string host = text.substr(colon + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - colon - 3);
  if (host.empty()) return false;
  // A space, control character or DEL anywhere in the text refuses it, not just one in the host.
  // The cast to unsigned keeps UTF-8 bytes from comparing as negative and being taken for control
  // characters.
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 0x7f;
  });
}

std::string FacebookManager::graphBaseUrl() {
  std::string base = skinFacebookConfig().graphUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string FacebookManager::graphPictureUrl(const std::string& facebookId) {
  return graphBaseUrl() + "/" + facebookId + "/picture?width=300&height=300";
}

void FacebookManager::LoadImage(const std::string& url, LoadImageCallback callback, bool /*forcePull*/) {
  // Every outcome goes through this wrapper, so an empty callback needs no check at each exit. It
  // holds a copy of the callback because the download ends after LoadImage has returned.
  auto answer = [callback](bool ok, const ProfilePicture& picture, const std::string& error) {
    if (callback) callback(ok, picture, error);
  };
  // A refused address is answered before LoadImage returns, so a caller must be ready for its
  // callback to run inside the call.
  if (!isAbsoluteUri(url)) {
    UIServices::log("Invalid Avatar URI " + url);
    answer(false, {}, "Invalid Avatar url");
    return;
  }
  engine::WebRequests::instance().getImage(
      url, [answer](std::shared_ptr<engine::Texture> texture, const engine::WebResponse& r) {
        if (!texture) {
          // With no transport error to quote, the status is the reason: a 404 gives "HTTP 404".
          answer(false, {}, r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
          return;
        }
        if (texture->width() <= 8) {
          answer(false, {}, "Facebook image download failed");
          return;
        }
        answer(true, {"", texture}, "");
      });
}

// Ticking twice adds the id once, and unticking an id that is not there does nothing. Ids stay in
// the order they were ticked.
void FacebookManager::OnPlayerSelected(bool selected, const std::string& id) {
  auto it = std::find(friendsToInvite.begin(), friendsToInvite.end(), id);
  if (selected && it == friendsToInvite.end()) friendsToInvite.push_back(id);
  if (!selected && it != friendsToInvite.end()) friendsToInvite.erase(it);
}

// The default SDK is made at the first call, so a replacement can be put in before any desktop one
// exists. The reference is good only until setSdk or reset.
FacebookSdk& FacebookManager::sdk() {
  if (!sdk_) sdk_ = std::make_unique<DesktopFacebookSdk>(skinFacebookConfig());
  return *sdk_;
}

// Destroys the SDK held so far. Passing null makes the next sdk() call build the default again.
void FacebookManager::setSdk(std::unique_ptr<FacebookSdk> sdk) { sdk_ = std::move(sdk); }

bool FacebookManager::isLoggedIn() { return sdk().isInitialized() && sdk().isLoggedIn(); }

void FacebookManager::GetProfileInfo() {
  if (!isLoggedIn()) return;
  sdk().graphGet("/me?fields=name,picture.width(200).height(200)", [this](const FacebookGraphResult& r) {
    if (!r.error.empty() || r.cancelled) return;
    // Parsing with exceptions off turns bad JSON into a discarded value, which is no object, so
    // both lookups give "" and the check below ends the callback.
    const nlohmann::json me = nlohmann::json::parse(r.rawResult, nullptr, false);
    const std::string name = json_members::text(me, {"name"});
    const std::string id = json_members::text(me, {"id"});
    // An answer without the player's name and id is not this request's: nothing of it is kept.
    if (name.empty() || id.empty()) {
      UIServices::log("GetProfileInfo: the Graph answer has no name or id");
      return;
    }
    facebookFullName = name;
    facebookID = id;
    PlayerPreference::setPlayerName(name);
    const std::string url = json_members::text(me, {"picture", "data", "url"});
    // Set before the address is checked, so an answer without a picture leaves this empty while
    // the name and id are still kept.
    PlayFabManager::instance().profileURL = url;
    if (!isAbsoluteUri(url)) return;
    engine::WebRequests::instance().getImage(url,
                                             [](std::shared_ptr<engine::Texture> texture, const engine::WebResponse&) {
                                               if (texture) PlayerProfile::setFacebookProfilePic({"", texture});
                                             });
    // Other players see the Facebook picture through the backend's avatar field.
    PlayFabManager::instance().UpdateUserAvatarURL(url);
  });
}

namespace {

std::string productName() { return GameSkinData::currentGameData().gameTitle; }

void alert(LKeys body) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK), nullptr);
}

// The last frame drawn, as PNG. The renderer writes pictures only to files, so the picture goes
// through one in the player's folder and is removed at once. False headless (nothing is drawn).
bool captureScreen(std::string& png) {
  engine::Renderer* renderer = engine::App::renderer();
  if (!renderer) return false;
  const std::filesystem::path file = engine::DataFolder::path() / "ScreenShot.png";
  const bool saved = renderer->saveScreenshot(file.string());
  // The stream closes at the end of this block, before the file is removed; Windows does not
  // normally delete a file that is still open.
  if (saved) {
    std::ifstream in(file, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // With an error code passed in, a failed removal does not throw and the capture still counts.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return saved && !png.empty();
}

}  // namespace

void FacebookManager::GetInvitableFriends(FacebookSdk::GraphCallback handler) {
  sdk().graphGet("/me/invitable_friends?limit=1000", std::move(handler));
}

void FacebookManager::sendInvitation(const std::vector<std::string>& to, int maxRecipients,
                                     std::function<void(bool)> done) {
  // The request takes its own copy of `to`. InviteSelected passes friendsToInvite itself, and the
  // answer below clears that list.
  FacebookAppRequest request{"Come Play " + productName() + " with me", to, maxRecipients, productName(), ""};
  sdk().appRequest(request, [this, done](const FacebookAppRequestResult& r) {
    if (!r.error.empty()) UIServices::log("App request failed: " + r.error);
    // The ticks belong to the invitation just made, whatever became of it.
    friendsToInvite = {};
    if (done) done(r.error.empty());
  });
}

void FacebookManager::InviteSelected(std::function<void(bool)> callback) {
  // With nothing ticked the callback is dropped unheard; the dialog is the only response.
  if (friendsToInvite.empty()) return alert(LKeys::SELECTATLEASETONEFRIEND);
  sendInvitation(friendsToInvite, 5000, std::move(callback));
}

// Shares sendInvitation with InviteSelected, so the answer also clears any ticks the player had
// made.
void FacebookManager::InviteAll(const std::vector<std::string>& invitableFriendsIDs) {
  if (invitableFriendsIDs.empty()) return alert(LKeys::INVITEFAILED);
  sendInvitation(invitableFriendsIDs, 5000, nullptr);
}

void FacebookManager::Share(std::function<void(bool)> callback) {
  if (engine::Platform::reachability() == engine::Platform::Reachability::NotReachable) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    nullptr);
    return;
  }
  FacebookShareLink link{GameSkinData::currentGameData().appShareURL, productName(),
                         "Hey Check this new " + productName() + " game out. Its addictive"};
  sdk().shareLink(link, [callback](const FacebookShareResult& r) {
    // A cancelled share counts as not done even though it carries no error.
    const bool ok = r.error.empty() && !r.cancelled;
    if (callback)
      callback(ok);
    else
      UIServices::log(ok ? "Share done" : "Share not done: " + r.error);
  });
}

void FacebookManager::InviteToPlayGames() {
  if (!isLoggedIn()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::SWITCHTOFB), Game::GetLocTxt(LKeys::SWITCH),
                    Game::GetLocTxt(LKeys::CANCEL), nullptr);
    return;
  }
  // The empty recipient list is what asks the SDK for its own friend picker.
  FacebookAppRequest request{"Come Play " + productName() + " with me", {}, 1000, productName(), ""};
  sdk().appRequest(request, [](const FacebookAppRequestResult& r) {
    // Cancellation is tested first because it may come with an empty error, which would otherwise
    // be logged as sent.
    UIServices::log(r.cancelled ? "App request cancelled" : r.error.empty() ? "App request sent" : r.error);
  });
}

void FacebookManager::ShareScreenshot() {
  sdk().logInWithPublishPermissions({"publish_actions"}, [this](const std::string& error, bool cancelled) {
    if (!error.empty()) return UIServices::log("ShareScreenshot: " + error);
    // A player who declined may still be signed in from before; Graph tells whether the post may go.
    if (cancelled) UIServices::log("ShareScreenshot: the publish permission was not granted");
    // The capture waits for the login's answer, so the picture shows the last frame drawn by then,
    // not the one on screen when sharing was asked for.
    std::string png;
    if (!captureScreen(png)) return UIServices::log("ShareScreenshot: the screen could not be captured");
    // The first field has a file name and so goes as a file part; the message has none and goes as
    // a plain field.
    std::vector<FacebookFormField> form{
        {"image", std::move(png), "ScreenShot.png", "image/png"},
        {"message", "Friends Check this new game out " + GameSkinData::currentGameData().appShareURL, "", ""}};
    sdk().graphPost("me/photos", form, [](const FacebookGraphResult& r) {
      UIServices::log(r.error.empty() ? "Screenshot shared" : "Screenshot not shared: " + r.error);
    });
  });
}

void FacebookManager::LogOut() { sdk().logOut(); }

// Assigning a fresh manager drops the SDK too, including one given to setSdk, along with the name,
// id and ticks.
void FacebookManager::reset() { *this = FacebookManager{}; }

}  // namespace hearts
