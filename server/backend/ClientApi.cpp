/*
 * Turns one named client call, with its JSON text and ticket, into an ApiAnswer. call() parses the
 * body, then sends logins through login() and other names through dispatch(), which authenticates,
 * throttles and runs a handler from a table. Both fill in the caller on the way, so that the
 * answer can name the player even when the call fails later. Errors thrown below call() are turned
 * into envelopes there.
 */
#include "ClientApi.h"

#include <iostream>

#include "ApiError.h"
#include "SqlConnection.h"
#include "Tokens.h"

namespace backend {

using nlohmann::json;

namespace {
// Services that share their leaderboards also share resets; this is how late another's reset may show.
constexpr std::chrono::milliseconds kSharedResetRefresh{500};
}  // namespace

// Members are built in the order the class declares them, whatever the order here. That order
// matters: leaderboards_ takes the pointer held by ranking_, context_ is built from the members
// before it, and the four call groups are built on context_. The config and store are kept by
// reference and must outlive this object.
ClientApi::ClientApi(const TitleConfig& config, Store& store, std::function<int64_t()> now, RedisClient* redis)
    : config_(config),
      store_(store),
      ranking_(redis ? std::make_unique<RedisRanking>(*redis, store, config.titleId) : nullptr),
      leaderboards_(store, ranking_.get()),
      versions_(store, redis ? kSharedResetRefresh : std::chrono::milliseconds{}),
      facebook_(config.facebook),
      context_{config_, store_, leaderboards_, versions_, facebook_, std::move(now)},
      logins_(context_),
      players_(context_),
      boards_(context_),
      social_(context_),
      addressLimiter_(config.limits.loginsPerAddress),
      playerLimiter_(config.limits.callsPerPlayer) {}

std::string ApiAnswer::serialized() const& {
  if (!text.empty()) return text;
  // The replace handler swaps invalid UTF-8 for U+FFFD; with the default one, dump() would throw
  // on such a string.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ApiAnswer::serialized() && {
  // Moves the text out, so the answer should not be serialized a second time.
  if (!text.empty()) return std::move(text);
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Leaves text empty, which is what makes serialized() write out the body set here.
ApiAnswer ClientApi::failure(const ApiError& e) {
  ApiAnswer a;
  a.status = e.httpStatus();
  a.body = e.envelope();
  a.retryAfter = e.retryAfter();
  a.error = ApiError::nameOf(e.code());
  return a;
}

Caller ClientApi::authenticate(const std::string& ticket) {
  // Refused before any hashing or store lookup; a ticket of exactly 512 bytes still passes.
  if (ticket.empty() || ticket.size() > 512)
    throw ApiError(ApiError::NotAuthenticated, "This call requires the X-Authorization header");
  // Sessions are looked up by the SHA-256 of the ticket, so the ticket itself is not handed to the
  // store.
  auto found = store_.findSession(Tokens::sha256Hex(ticket), context_.now());
  // A ticket issued for another title is as good as none here.
  if (!found || found->session.titleId != config_.titleId)
    throw ApiError(ApiError::NotAuthenticated, "The session ticket is unknown, expired or of another title");
  const auto& player = found->player;
  if (!player) throw ApiError(ApiError::NotAuthenticated, "The session's account no longer exists");
  // Checked on each authenticated call, not just at login, so a ban also stops tickets issued
  // before it.
  if (player->banned) throw ApiError(ApiError::AccountBanned, "The account is banned");
  return {player->id, player->playFabId};
}

// A name added here also needs a branch in login(), which treats everything but LoginWithCustomID
// as a Facebook login.
bool ClientApi::isLogin(const std::string& name) { return name == "LoginWithCustomID" || name == "LoginWithFacebook"; }

std::string ClientApi::login(const std::string& name, const json& body, const std::string& remote, Caller& caller) {
  // No player is known yet, so logins are counted by address, and before any login work is done. A
  // result of zero means go ahead; anything else is the wait passed on to the client.
  if (int wait = addressLimiter_.take("a:" + remote, context_.now())) throw ApiError::throttled(wait);
  // The envelope's members in name order, as a dumped tree has them.
  std::string text;
  text.reserve(2048);
  text += R"({"code":200,"data":)";
  // The login writes its data straight into the envelope. If it throws halfway, the local string
  // is dropped with it and no partial envelope gets out.
  JsonWriter data(text);
  if (name == "LoginWithCustomID")
    logins_.loginWithCustomId(body, caller, data);
  else
    logins_.loginWithFacebook(body, caller, data);
  text += R"(,"status":"OK"})";
  return text;
}

json ClientApi::dispatch(const std::string& name, const json& body, const std::string& ticket, Caller& caller) {
  using Handler = json (*)(ClientApi&, const json&, const Caller&);
  // Built once and shared by all instances, which is why the handlers capture nothing and get the
  // ClientApi as an argument.
  static const std::map<std::string, Handler> calls = {
      {"LinkFacebookAccount",
       [](ClientApi& a, const json& b, const Caller& c) { return a.logins_.linkFacebookAccount(b, c); }},
      {"UpdateUserTitleDisplayName",
       [](ClientApi& a, const json& b, const Caller& c) { return a.players_.updateDisplayName(b, c); }},
      {"UpdateAvatarUrl",
       [](ClientApi& a, const json& b, const Caller& c) { return a.players_.updateAvatarUrl(b, c); }},
      {"UpdateUserData", [](ClientApi& a, const json& b, const Caller& c) { return a.players_.updateUserData(b, c); }},
      {"GetUserData", [](ClientApi& a, const json& b, const Caller& c) { return a.players_.getUserData(b, c); }},
      {"GetAccountInfo", [](ClientApi& a, const json& b, const Caller& c) { return a.players_.getAccountInfo(b, c); }},
      {"AddUserVirtualCurrency",
       [](ClientApi& a, const json& b, const Caller& c) { return a.players_.changeCurrency(b, c, true); }},
      {"SubtractUserVirtualCurrency",
       [](ClientApi& a, const json& b, const Caller& c) { return a.players_.changeCurrency(b, c, false); }},
      {"UpdatePlayerStatistics",
       [](ClientApi& a, const json& b, const Caller& c) { return a.boards_.updateStatistics(b, c); }},
      {"GetPlayerStatistics",
       [](ClientApi& a, const json& b, const Caller& c) { return a.boards_.getStatistics(b, c); }},
      {"GetLeaderboard", [](ClientApi& a, const json& b, const Caller& c) { return a.boards_.getLeaderboard(b, c); }},
      {"GetLeaderboardAroundPlayer",
       [](ClientApi& a, const json& b, const Caller& c) { return a.boards_.getLeaderboardAroundPlayer(b, c); }},
      {"GetFriendsList", [](ClientApi& a, const json& b, const Caller& c) { return a.social_.getFriendsList(b, c); }},
      {"GetTitleNews", [](ClientApi& a, const json& b, const Caller& c) { return a.social_.getTitleNews(b, c); }},
      {"GetTitleData", [](ClientApi& a, const json& b, const Caller& c) { return a.social_.getTitleData(b, c); }},
  };
  auto it = calls.find(name);
  // Unknown names are refused before the ticket is looked at, so they get InvalidRequest even
  // without one.
  if (it == calls.end()) throw ApiError(ApiError::InvalidRequest, "This service does not offer the call " + name);
  // Set before the limiter or the handler can throw, so call() can still put the player in a
  // failed answer.
  caller = authenticate(ticket);
  // Counted after authentication, so requests with a bad ticket do not use up a player's
  // allowance.
  if (int wait = playerLimiter_.take("p:" + caller.playFabId, context_.now())) throw ApiError::throttled(wait);
  return it->second(*this, body, caller);
}

ApiAnswer ClientApi::call(const std::string& name, const std::string& text, const std::string& ticket,
                          const std::string& remote) {
  // Lives outside the try block so that the handlers below can read whatever was filled in before
  // the failure.
  Caller caller;
  try {
    // An empty text counts as {}. Parsing is told not to throw, so malformed text comes back as a
    // discarded value and is refused below, as is valid JSON of another kind such as [1].
    json body = text.empty() ? json::object() : json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object())
      throw ApiError(ApiError::InvalidRequest, "The request body must be a JSON object");
    ApiAnswer a;
    if (isLogin(name))
      a.text = login(name, body, remote, caller);
    else
      a.body = {{"code", 200}, {"status", "OK"}, {"data", dispatch(name, body, ticket, caller)}};
    a.playFabId = caller.playFabId;
    return a;
  } catch (const ApiError& e) {
    ApiAnswer a = failure(e);
    a.playFabId = caller.playFabId;
    return a;
  } catch (const SqlError& e) {
    // The detail goes to the error stream only; the client gets a general message.
    std::cerr << "hearts-backend: storage failure in " << name << ": " << e.what() << "\n";
    ApiAnswer a = failure(ApiError(ApiError::ServiceUnavailable, "The service is unavailable"));
    a.playFabId = caller.playFabId;
    return a;
  } catch (const RedisError& e) {
    std::cerr << "hearts-backend: leaderboard failure in " << name << ": " << e.what() << "\n";
    ApiAnswer a = failure(ApiError(ApiError::ServiceUnavailable, "The service is unavailable"));
    a.playFabId = caller.playFabId;
    return a;
  } catch (const std::exception& e) {
    // Takes what the handlers above did not, such as a JSON type error raised inside a call.
    std::cerr << "hearts-backend: failure in " << name << ": " << e.what() << "\n";
    ApiAnswer a = failure(ApiError(ApiError::UnknownError, "Internal error"));
    a.playFabId = caller.playFabId;
    return a;
  }
}

}  // namespace backend
