/*
 * Turns each backend operation into one HTTP POST and hands back its parsed answer. The typed
 * methods only build a JSON body and pass it to call(), which adds the session header, sends the
 * request and reads the reply through BackendResult::fromResponse. A successful login leaves its
 * ticket and player id in the Shared block, from where later calls take the ticket, so a login has
 * to be answered before calls that need a session are made. The callbacks hold that block rather
 * than the client, which lets the client be destroyed while requests are still running.
 */
#include "backend/BackendClient.h"

#include <set>

#include "engine/WebRequests.h"

namespace hearts {

using nlohmann::json;

// Lives as long as the longest pending call, so an answer arriving after the client is gone is dropped safely.
struct BackendClient::Shared {
  // Cleared by the destructor; a callback that finds it false returns without touching the session
  // or calling done.
  bool alive = true;
  std::string ticket;
  std::string playFabId;
  // Ids of requests sent but not yet answered: call() adds them, the answer removes them, and the
  // destructor cancels what is left.
  std::set<int> pending;
};

BackendClient::BackendClient(BackendConfig config)
    : BackendClient(std::move(config), engine::WebRequests::instance()) {}

BackendClient::BackendClient(BackendConfig config, engine::WebRequests& requests)
    : config_(std::move(config)), requests_(requests), shared_(std::make_shared<Shared>()) {
  while (!config_.baseUrl.empty() && config_.baseUrl.back() == '/') config_.baseUrl.pop_back();
}

// The flag falls before the cancelling, so a callback that runs in spite of the cancel stops at
// its alive check.
BackendClient::~BackendClient() {
  shared_->alive = false;
  for (int id : shared_->pending) requests_.cancel(id);
}

const std::string& BackendClient::sessionTicket() const { return shared_->ticket; }
const std::string& BackendClient::playFabId() const { return shared_->playFabId; }
// Requests already sent are not cancelled, so a login still pending sets a new session when its
// answer comes.
void BackendClient::clearSession() {
  shared_->ticket.clear();
  shared_->playFabId.clear();
}

// Returns the id of the request. The outcome reaches done as a BackendResult, for transport
// failures as well as for errors the service reports; done may be empty.
int BackendClient::call(const std::string& name, json body, Callback done) {
  engine::WebRequest request;
  request.method = "POST";
  request.url = config_.baseUrl + "/Client/" + name;
  // The replace handler swaps invalid UTF-8, for example in a player's display name, for the
  // replacement character; the default handler would throw.
  request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  request.timeoutSeconds = config_.timeoutSeconds;
  request.caFile = config_.caFile;
  request.headers.emplace_back("Content-Type", "application/json");
  // True only when the name starts with "LoginWith", so "LinkFacebookAccount" counts as an
  // ordinary call. A login goes out without the old ticket, and only a login may change the
  // session.
  bool login = name.rfind("LoginWith", 0) == 0;
  if (!login && !shared_->ticket.empty()) request.headers.emplace_back("X-Authorization", shared_->ticket);
  auto shared = shared_;
  // The id is known only once send() returns, after the callback has been built, so both share
  // this cell and the callback reads the number later.
  auto id = std::make_shared<int>(0);
  *id = requests_.send(std::move(request), [shared, id, login, done = std::move(done)](const engine::WebResponse& r) {
    // Erased before done runs, so a done that destroys the client does not make the destructor
    // cancel the request being answered.
    shared->pending.erase(*id);
    if (!shared->alive) return;
    BackendResult result = BackendResult::fromResponse(r.status, r.body, r.error);
    // A login that fails leaves an earlier session in place; one that succeeds without both values
    // clears it and is turned into a failure below.
    if (login && result.ok) {
      // A login is only one with both: an answer without them is the service's fault, not a session.
      auto text = [&](const char* key) {
        auto it = result.data.find(key);
        return it != result.data.end() && it->is_string() ? it->get<std::string>() : std::string();
      };
      shared->ticket = text("SessionTicket");
      shared->playFabId = text("PlayFabId");
      if (shared->ticket.empty() || shared->playFabId.empty()) {
        shared->ticket.clear();
        shared->playFabId.clear();
        result = BackendResult{};
        result.error.httpStatus = r.status;
        result.error.code = 1123;
        result.error.name = "ServiceUnavailable";
        result.error.message = "the service's login answer has no session ticket or player id";
      }
    }
    // Comes last, when the session is already stored, so done can send further calls at once.
    // Nothing here uses the client itself, which done may have destroyed.
    if (done) done(result);
  });
  shared_->pending.insert(*id);
  return *id;
}

json BackendClient::displayNameAndAvatar() { return {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}}; }

json BackendClient::loginPayloadRequest() {
  return {{"GetUserAccountInfo", true},
          {"GetUserInventory", false},
          {"GetUserVirtualCurrency", true},
          {"GetUserData", true},
          {"GetUserReadOnlyData", false},
          {"GetCharacterInventories", false},
          {"GetCharacterList", false},
          {"GetTitleData", true},
          {"GetPlayerStatistics", true},
          {"GetPlayerProfile", true},
          {"ProfileConstraints", displayNameAndAvatar()}};
}

int BackendClient::loginWithCustomId(const std::string& customId, bool createAccount, json infoRequest, Callback done) {
  return call("LoginWithCustomID",
              {{"TitleId", config_.titleId},
               {"CustomId", customId},
               {"CreateAccount", createAccount},
               {"InfoRequestParameters", std::move(infoRequest)}},
              std::move(done));
}

int BackendClient::loginWithFacebook(const std::string& accessToken, bool createAccount, json infoRequest,
                                     Callback done) {
  return call("LoginWithFacebook",
              {{"TitleId", config_.titleId},
               {"AccessToken", accessToken},
               {"CreateAccount", createAccount},
               {"LoginTitlePlayerAccountEntity", true},
               {"InfoRequestParameters", std::move(infoRequest)}},
              std::move(done));
}

int BackendClient::linkFacebookAccount(const std::string& accessToken, Callback done) {
  return call("LinkFacebookAccount", {{"AccessToken", accessToken}}, std::move(done));
}

int BackendClient::updateUserTitleDisplayName(const std::string& displayName, Callback done) {
  return call("UpdateUserTitleDisplayName", {{"DisplayName", displayName}}, std::move(done));
}

int BackendClient::updateAvatarUrl(const std::string& imageUrl, Callback done) {
  return call("UpdateAvatarUrl", {{"ImageUrl", imageUrl}}, std::move(done));
}

// One permission covers all keys of the call, so public and private values need separate calls.
int BackendClient::updateUserData(const std::map<std::string, std::string>& data, bool isPublic, Callback done) {
  return call("UpdateUserData", {{"Data", data}, {"Permission", isPublic ? "Public" : "Private"}}, std::move(done));
}

int BackendClient::getUserData(const std::string& playFabId, const std::vector<std::string>& keys, Callback done) {
  json body{{"Keys", keys}};
  // The field is left out rather than sent as an empty string.
  if (!playFabId.empty()) body["PlayFabId"] = playFabId;
  return call("GetUserData", std::move(body), std::move(done));
}

int BackendClient::getAccountInfo(const std::string& playFabId, Callback done) {
  // Must start as an object: a default json is null and would be sent as "null" instead of "{}"
  // when no id is given.
  json body = json::object();
  if (!playFabId.empty()) body["PlayFabId"] = playFabId;
  return call("GetAccountInfo", std::move(body), std::move(done));
}

int BackendClient::updatePlayerStatistic(const std::string& name, int value, Callback done) {
  // The innermost braces make one object and the pair around it a list, so the body reads
  // {"Statistics":[{"StatisticName":"wins","Value":3}]}.
  return call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", name}, {"Value", value}}}}},
              std::move(done));
}

int BackendClient::getLeaderboard(const std::string& statistic, int maxResults, int startPosition, Callback done) {
  return call("GetLeaderboard",
              {{"StatisticName", statistic},
               {"StartPosition", startPosition},
               {"MaxResultsCount", maxResults},
               {"ProfileConstraints", displayNameAndAvatar()}},
              std::move(done));
}

int BackendClient::getLeaderboardAroundPlayer(const std::string& statistic, int maxResults, Callback done) {
  return call(
      "GetLeaderboardAroundPlayer",
      {{"StatisticName", statistic}, {"MaxResultsCount", maxResults}, {"ProfileConstraints", displayNameAndAvatar()}},
      std::move(done));
}

int BackendClient::getFriendsList(bool includeFacebookFriends, Callback done) {
  return call("GetFriendsList",
              {{"IncludeFacebookFriends", includeFacebookFriends}, {"ProfileConstraints", displayNameAndAvatar()}},
              std::move(done));
}

int BackendClient::getTitleNews(int count, Callback done) {
  return call("GetTitleNews", {{"Count", count}}, std::move(done));
}

int BackendClient::addUserVirtualCurrency(const std::string& currency, int amount, Callback done) {
  return call("AddUserVirtualCurrency", {{"VirtualCurrency", currency}, {"Amount", amount}}, std::move(done));
}

int BackendClient::subtractUserVirtualCurrency(const std::string& currency, int amount, Callback done) {
  return call("SubtractUserVirtualCurrency", {{"VirtualCurrency", currency}, {"Amount", amount}}, std::move(done));
}

}  // namespace hearts
