/*
 * Sends user data, statistics, currency changes, and leaderboard and news queries to the backend
 * through one client built on first use. Calls other than FetchTitleNews first pass a gate that
 * wants both a connection and a login in this session; a refused write is counted in skipped_,
 * while a refused query simply ends. Each request handed to the client raises sent_. Answers come
 * back in callbacks, where members of the wrong type are treated as missing. The GetLocalPlayer
 * methods send nothing and read what completeUserData holds at that moment.
 */
#include "PlayFabManager.h"

#include <cstdint>
#include <cstdlib>

#include "backend/BackendClient.h"
#include "backend/SkinBackendConfig.h"
#include "ui/Game.h"
#include "ui/UIServices.h"

namespace hearts {

using nlohmann::json;

namespace {

// Retries after the first try, so one value can be sent up to six times.
constexpr int kUserDataRetries = 5;

}  // namespace

// Defined here, where BackendClient is a complete type, because destroying the unique_ptr that
// holds the client needs it.
PlayFabManager::PlayFabManager() = default;
PlayFabManager::~PlayFabManager() = default;

PlayFabManager& PlayFabManager::instance() {
  static PlayFabManager manager;
  return manager;
}

// The event lives in a static of its own, not in the manager, so reset() leaves its subscribers in
// place. The setup event below works the same way.
engine::Event<bool, LoginType, bool, const BackendError*>& PlayFabManager::onLoginEvent() {
  static engine::Event<bool, LoginType, bool, const BackendError*> e;
  return e;
}
engine::Event<bool>& PlayFabManager::onPlayfabSetupCompleteEvent() {
  static engine::Event<bool> e;
  return e;
}

// Built when first needed, so setClient can put another in beforehand. The reference ends with the
// next setClient or reset.
BackendClient& PlayFabManager::client() {
  if (!client_) client_ = std::make_unique<BackendClient>(skinBackendConfig());
  return *client_;
}
void PlayFabManager::setClient(std::unique_ptr<BackendClient> c) { client_ = std::move(c); }

bool PlayFabManager::canAsk() const { return Game::isConnectedToInternet() && loggedInToCurrentSession; }

// Has a side effect: each refusal raises skipped_, so call it once per write. Queries use canAsk,
// which counts nothing.
bool PlayFabManager::canWrite() {
  if (canAsk()) return true;
  ++skipped_;
  return false;
}

// The gate is passed once here; retries go straight to sendUserData and look only at the
// connection.
void PlayFabManager::UpdateUserData(const std::string& key, const std::string& value, UserDataPermission permission) {
  if (!canWrite()) return;
  sendUserData(key, value, permission == UserDataPermission::Private, kUserDataRetries);
}

// Calls itself from the failure callback with one retry fewer. Starting at 5, it sends with 5, 4,
// 3, 2, 1 and 0 left; after the last, 0 - 1 is below zero and it stops. Each try raises sent_, so
// a value that keeps failing adds six. Key and value are copied into the callback because they
// must last until the answer.
void PlayFabManager::sendUserData(std::string key, std::string value, bool isPrivate, int retriesLeft) {
  ++sent_;
  // The client takes a flag for public data, hence the negation.
  client().updateUserData({{key, value}}, !isPrivate,
                          [this, key, value, isPrivate, retriesLeft](const BackendResult& r) {
                            if (r.ok) return;
                            UIServices::log("Got error setting user data " + r.error.name);
                            // Tried again at once while the network is there; the caller is never told.
                            if (Game::isConnectedToInternet() && retriesLeft - 1 >= 0)
                              sendUserData(key, value, isPrivate, retriesLeft - 1);
                          });
}

void PlayFabManager::UpdateUserAvatarURL(const std::string& url) {
  if (!canWrite()) return;
  ++sent_;
  client().updateAvatarUrl(url, [](const BackendResult& r) {
    if (!r.ok) UIServices::log("UpdateUserAvatarURL error : " + r.error.message);
  });
}

// The whole text must be a number: "-5" gives -5, but "12a" gives 0 because parsing stops at the
// "a". Empty text gives 0 as well, so a result of 0 does not prove that a zero was stored.
int PlayFabManager::ParseCount(const std::string& s) {
  if (s.empty()) return 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int>(v);
}

int PlayFabManager::GetLocalPlayerCount(const std::string& key) const {
  auto it = completeUserData.find(key);
  return it == completeUserData.end() ? 0 : ParseCount(it->second);
}

// Answers before returning. Unlike GetLocalPlayerCount, it lets the caller tell a missing key
// (false) from an empty value (true with "").
void PlayFabManager::GetLocalPlayerTitleData(const std::string& key,
                                             const std::function<void(bool, const std::string&)>& done) const {
  if (!done) return;
  auto it = completeUserData.find(key);
  if (it == completeUserData.end())
    done(false, "");
  else
    done(true, it->second);
}

void PlayFabManager::SubmitStatistic(const std::string& name, int value) {
  if (!canWrite()) return;
  ++sent_;
  client().updatePlayerStatistic(name, value, [name](const BackendResult& r) {
    UIServices::log(r.ok ? name + " SubmitStats Success" : "SubmitStats error : " + r.error.message);
  });
}
namespace {

// Rows of a leaderboard answer; a row whose members have the wrong types is left out.
std::vector<LeaderboardEntry> leaderboardRows(const BackendResult& r) {
  std::vector<LeaderboardEntry> rows;
  // On an answer that is not an object, find gives end(), so this one check covers that case too
  // and the result is an empty list.
  auto board = r.data.find("Leaderboard");
  if (board == r.data.end() || !board->is_array()) return rows;
  for (const json& row : *board) {
    if (!row.is_object()) continue;
    auto id = row.find("PlayFabId");
    auto position = row.find("Position");
    auto value = row.find("StatValue");
    // Each lookup is compared with end() before its type is read; swapping the two would
    // dereference a missing member.
    if (id == row.end() || !id->is_string() || position == row.end() || !position->is_number_integer() ||
        value == row.end() || !value->is_number_integer())
      continue;
    LeaderboardEntry e{id->get<std::string>(), position->get<int>(), value->get<int>(), {}, {}};
    // The profile is optional: without it, or with members of the wrong type, the row stays and
    // its name or avatar address is empty.
    if (auto profile = row.find("Profile"); profile != row.end() && profile->is_object()) {
      if (auto n = profile->find("DisplayName"); n != profile->end() && n->is_string()) e.displayName = *n;
      if (auto a = profile->find("AvatarUrl"); a != profile->end() && a->is_string()) e.avatarUrl = *a;
    }
    rows.push_back(std::move(e));
  }
  return rows;
}

void answerLeaderboard(const BackendResult& r, const LeaderboardCallback& done) {
  if (!done) return;
  if (r.ok)
    done(true, leaderboardRows(r));
  else
    done(false, {});
}

}  // namespace

void PlayFabManager::GetTopPlayersLeaderboard(const std::string& name, int maxResults, LeaderboardCallback done) {
  // A refused query returns without calling `done`, so a caller must not wait on it for an answer.
  // The query around the current user behaves alike.
  if (!canAsk()) return;
  ++sent_;
  client().getLeaderboard(name, maxResults, 0, [done](const BackendResult& r) { answerLeaderboard(r, done); });
}

void PlayFabManager::GetLeaderboardAroundCurrentUser(const std::string& name, int maxResults,
                                                     LeaderboardCallback done) {
  if (!canAsk()) return;
  ++sent_;
  client().getLeaderboardAroundPlayer(name, maxResults, [done](const BackendResult& r) { answerLeaderboard(r, done); });
}

// Goes out without the login and connection check, so it can be asked before signing in.
void PlayFabManager::FetchTitleNews(std::function<void(bool, const std::string&, const std::string&)> done) {
  ++sent_;
  client().getTitleNews(1, [done](const BackendResult& r) {
    if (!done) return;
    auto news = r.ok ? r.data.find("News") : r.data.end();
    // The order matters: front() is reached only once the list is known to be a non-empty array.
    if (!r.ok || news == r.data.end() || !news->is_array() || news->empty() || !news->front().is_object())
      return done(false, "", "");
    const json& item = news->front();
    auto text = [&](const char* key) {
      auto it = item.find(key);
      return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // An item lacking a title or body still counts as success, with "" in its place.
    done(true, text("Title"), text("Body"));
  });
}

void PlayFabManager::AddUserVirtualCurrency(int amount, const std::string& currency) {
  if (!canWrite()) return;
  ++sent_;
  // The answer is ignored, so a caller learns nothing of the outcome here. Subtracting works the
  // same way.
  client().addUserVirtualCurrency(currency, amount, [](const BackendResult&) {});
}
void PlayFabManager::SubtractUserVirtualCurrency(int amount, const std::string& currency) {
  if (!canWrite()) return;
  ++sent_;
  client().subtractUserVirtualCurrency(currency, amount, [](const BackendResult&) {});
}

// Drops the client as well, so the next request builds one from the skin's settings, even if
// setClient had put another in.
void PlayFabManager::reset() {
  loggedInToCurrentSession = false;
  isNewAccount = false;
  guestAvatarIndex = -1;
  profileURL.clear();
  completeUserData.clear();
  completeTitleData.clear();
  userAccountInfo = json();
  title = TitleSettings{};
  showLoginScreen = nullptr;
  showStatus = nullptr;
  client_.reset();
  skipped_ = 0;
  sent_ = 0;
}

}  // namespace hearts
