/*
 * Turns a custom id or a Facebook token into a session, and links a Facebook account to a player
 * already signed in. A login checks the title and its parameters, passes the limiter that both
 * logins share, makes a ticket, and hands the store the identity, the ticket's hash, the session
 * and the list of data to read in one call. The record that comes back feeds the answer: the outer
 * members are written first to last, with the optional payload nested among them. Failures leave
 * as ApiError, and the caller is filled in only once the account is known not to be banned.
 */
#include "LoginCalls.h"

#include "ApiError.h"
#include "IsoTime.h"
#include "Params.h"
#include "PlayerJson.h"
#include "Tokens.h"

#include <algorithm>
#include <set>

namespace backend {

using nlohmann::json;

namespace {

// Only a JSON true counts. A missing key, null, 1 or "true" reads as not asked for and raises no
// error.
bool asksFor(const json& request, const char* key) {
  auto it = request.find(key);
  return it != request.end() && it->is_boolean() && it->get<bool>();
}

// What the payload will need from the store, so that the login's transaction reads it.
LoginReads readsFor(const json& body) {
  // Absent or null parameters give an empty LoginReads. The values below are positional, so their
  // order must match what LoginReads takes. A payload part that needs store data must be requested
  // here too, or it finds no rows later.
  auto info = body.find("InfoRequestParameters");
  if (info == body.end() || !info->is_object()) return {};
  return {asksFor(*info, "GetUserVirtualCurrency"), asksFor(*info, "GetUserData"),
          asksFor(*info, "GetPlayerStatistics"), asksFor(*info, "GetTitleData")};
}

}  // namespace

// The limiter belongs to this object, so the custom id and Facebook logins draw on the same limit
// settings and the same set of counters.
LoginCalls::LoginCalls(ServiceContext& context)
    : ctx_(context), identityLimiter_(context.config.limits.loginsPerIdentity) {}

// Both logins run this first, so a request for another title is refused before it uses up a turn
// of the limiter. A missing TitleId is a parameter error, a different one InvalidTitleId.
void LoginCalls::checkTitle(const json& body) const {
  std::string titleId = Params(body).text("TitleId", 1, 64);
  if (titleId != ctx_.config.titleId) throw ApiError(ApiError::InvalidTitleId, "Invalid title id");
}

void LoginCalls::throttleIdentity(const std::string& identity) {
  // Zero means the login may go on; any other result is the wait handed to the throttled error.
  if (int wait = identityLimiter_.take(identity, ctx_.now())) throw ApiError::throttled(wait);
}

// Fills in the session's title and expiry and returns the plain ticket, so it must run before the
// session is passed to the store. The clock counts milliseconds: a sessionSeconds of 3600 adds
// 3600000.
std::string LoginCalls::newTicket(SessionRecord& session) const {
  session.titleId = ctx_.config.titleId;
  session.expires = ctx_.now() + ctx_.config.limits.sessionSeconds * 1000;
  return Tokens::randomHex(32, true) + "-" + ctx_.config.titleId;
}

void LoginCalls::housekeeping() {
  // The atomic increment gives each login its own number, so exactly one thread sees 1000, 2000
  // and so on and pays for the purge. Logins that end in an error before this call are not
  // counted.
  if (++logins_ % 1000 == 0) ctx_.store.purgeSessions(ctx_.now());
}

void LoginCalls::loginWithCustomId(const json& body, Caller& caller, JsonWriter& out) {
  checkTitle(body);
  Params p(body);
  std::string customId = p.text("CustomId", 1, 100);
  bool create = p.flag("CreateAccount", false);
  // The result is ignored on purpose: the call is here for its type check, which refuses a wrong
  // InfoRequestParameters before the store is touched.
  p.object("InfoRequestParameters");
  // The prefix keeps custom ids apart from the "f:" keys of Facebook logins in the shared limiter.
  throttleIdentity("c:" + customId);
  SessionRecord session;
  std::string ticket = newTicket(session);
  // The store gets the hash of the ticket, while the plain ticket goes only into the answer.
  // Whoever looks a session up later has to hash the ticket the same way.
  auto login = ctx_.store.loginWithCustomId(customId, create, ctx_.config.newAccount(), Tokens::sha256Hex(ticket),
                                            session, readsFor(body), ctx_.now());
  if (!login) throw ApiError(ApiError::AccountNotFound, "User not found");
  // The ban is known only from the returned record, so it is checked after the store call.
  // Throwing here leaves caller as it came in and out unwritten.
  if (login->player.banned) throw ApiError(ApiError::AccountBanned, "The account is banned");
  housekeeping();
  caller = {login->player.id, login->player.playFabId};
  result(out, *login, ticket, body);
}

void LoginCalls::loginWithFacebook(const json& body, Caller& caller, JsonWriter& out) {
  checkTitle(body);
  Params p(body);
  std::string token = p.text("AccessToken", 1, 4096);
  bool create = p.flag("CreateAccount", false);
  p.object("InfoRequestParameters");
  // Hashing gives the limiter a short key of fixed length in place of a token of up to 4096
  // characters. The turn is taken before the token is verified, so a throttled login costs no
  // verification.
  throttleIdentity("f:" + Tokens::sha256Hex(token));
  auto identity = ctx_.facebook.verify(token);
  if (!identity) throw ApiError(ApiError::InvalidFacebookToken, "Invalid Facebook access token");
  SessionRecord session;
  std::string ticket = newTicket(session);
  // The friends are passed on as the text of a JSON list.
  FacebookLogin fb{identity->id, identity->name, json(identity->friends).dump()};
  auto login = ctx_.store.loginWithFacebook(fb, create, ctx_.config.newAccount(), Tokens::sha256Hex(ticket), session,
                                            readsFor(body), ctx_.now());
  if (!login) throw ApiError(ApiError::AccountNotFound, "User not found");
  if (login->player.banned) throw ApiError(ApiError::AccountBanned, "The account is banned");
  housekeeping();
  caller = {login->player.id, login->player.playFabId};
  result(out, *login, ticket, body);
}

json LoginCalls::linkFacebookAccount(const json& body, const Caller& caller) {
  Params p(body);
  std::string token = p.text("AccessToken", 1, 4096);
  bool force = p.flag("ForceLink", false);
  auto identity = ctx_.facebook.verify(token);
  if (!identity) throw ApiError(ApiError::InvalidFacebookToken, "Invalid Facebook access token");
  FacebookLogin fb{identity->id, identity->name, json(identity->friends).dump()};
  // Both refusals throw, so the empty object below is reached only after a successful link. The
  // store decides what force permits.
  switch (ctx_.store.linkFacebook(caller.playerId, fb, force)) {
    case LinkOutcome::AlreadyLinked:
      throw ApiError(ApiError::AccountAlreadyLinked, "This account is already linked to a Facebook account");
    case LinkOutcome::ClaimedByOther:
      throw ApiError(ApiError::LinkedAccountAlreadyClaimed, "This Facebook account belongs to another player");
    case LinkOutcome::Linked: break;
  }
  return json::object();
}

// Members go in name order (uppercase before lowercase), as they always have: the answer used to be a
// sorted tree of values, and its bytes stay what that tree dumped.
void LoginCalls::result(JsonWriter& out, const LoginRecord& login, const std::string& ticket, const json& body) {
  const PlayerRecord& p = login.player;
  out.beginObject().key("EntityToken").beginObject();
  out.key("Entity")
      .beginObject()
      .key("Id")
      .value(p.playFabId)
      .key("Type")
      .value("title_player_account")
      .key("TypeString")
      .value("title_player_account")
      .endObject();
  out.key("EntityToken").value(Tokens::randomHex(32));
  // Same lifetime as the session's, but from a later reading of the clock, so the two may differ
  // by a moment.
  out.key("TokenExpiration").value(IsoTime::format(ctx_.now() + ctx_.config.limits.sessionSeconds * 1000));
  out.endObject();
  auto info = body.find("InfoRequestParameters");
  // The logins have already refused other types, so what fails this test is an absent or null
  // member; the answer then has no InfoResultPayload.
  if (info != body.end() && info->is_object()) {
    out.key("InfoResultPayload");
    payload(out, login, *info);
  }
  if (login.previousLogin) out.key("LastLoginTime").value(IsoTime::format(*login.previousLogin));
  out.key("NewlyCreated").value(login.newlyCreated);
  out.key("PlayFabId").value(p.playFabId);
  out.key("SessionTicket").value(ticket);
  out.key("SettingsForUser")
      .beginObject()
      .key("GatherDeviceInfo")
      .value(false)
      .key("GatherFocusInfo")
      .value(false)
      .key("NeedsAttribution")
      .value(false)
      .endObject();
  out.endObject();
}

// Works in two phases: first the filters and constraints are checked, then the parts are written.
// A throw after beginObject would leave a half-written answer in out, so new checks belong in the
// first phase.
void LoginCalls::payload(JsonWriter& out, const LoginRecord& login, const json& request) {
  auto wants = [&](const char* key) { return asksFor(request, key); };
  using KeyFilter = std::optional<std::set<std::string>>;
  // No value means no filter, for an absent or null list. An empty list gives an empty set, which
  // lets nothing through.
  auto keyFilter = [&](const char* key) -> KeyFilter {
    auto it = request.find(key);
    if (it == request.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) throw ApiError::param(key, std::string(key) + " must be a list of text");
    std::set<std::string> keys;
    for (const auto& k : *it) {
      if (!k.is_string()) throw ApiError::param(key, std::string(key) + " must be a list of text");
      keys.insert(k.get<std::string>());
    }
    return keys;
  };
  // Every member is checked before any is written, in the order that decides which error a request
  // with several bad members gets.
  static const json kNoConstraints = json::object();
  // Doubles as the flag for the profile: it stays null when none was asked for or when the account
  // was just created.
  const json* constraints = nullptr;
  if (wants("GetPlayerProfile") && !login.newlyCreated) {
    auto it = request.find("ProfileConstraints");
    // Without constraints the profile still appears, reduced to its ids. An explicit null is not
    // taken as absent here and fails the check below.
    constraints = it == request.end() ? &kNoConstraints : &*it;
    if (!constraints->is_object()) throw ApiError::param("ProfileConstraints", "ProfileConstraints must be an object");
  }
  bool titleData = wants("GetTitleData"), userData = wants("GetUserData"), statistics = wants("GetPlayerStatistics");
  // A filter is read only when its part is asked for, so a malformed list beside an unrequested
  // part causes no error.
  KeyFilter titleKeys = titleData ? keyFilter("TitleDataKeys") : std::nullopt;
  KeyFilter userKeys = userData ? keyFilter("UserDataKeys") : std::nullopt;
  KeyFilter statisticNames = statistics ? keyFilter("PlayerStatisticNames") : std::nullopt;

  const PlayerRecord& p = login.player;
  out.beginObject();
  if (wants("GetUserAccountInfo")) {
    out.key("AccountInfo");
    PlayerJson::accountInfo(out, p, true);
  }
  if (wants("GetCharacterInventories")) out.key("CharacterInventories").emptyArray();
  if (wants("GetCharacterList")) out.key("CharacterList").emptyArray();
  if (constraints) {
    out.key("PlayerProfile");
    PlayerJson::profile(out, p, *constraints, ctx_.config.titleId);
  }
  if (statistics) {
    out.key("PlayerStatistics").beginArray();
    // Read once, so that the statistics of one answer are all judged at the same moment.
    int64_t now = ctx_.now();
    for (const auto& s : login.statistics) {
      const StatisticConfig* config = ctx_.config.statistic(s.name);
      // Leaves out statistics no longer configured and values of another version: with version 3
      // current, a row stored under version 2 is skipped.
      if (!config || ctx_.versions.current(*config, now) != s.version) continue;
      if (statisticNames && !statisticNames->count(s.name)) continue;
      out.beginObject().key("StatisticName").value(s.name).key("Value").value(s.value);
      out.key("Version").value(s.version).endObject();
    }
    out.endArray();
  }
  if (titleData) {
    out.key("TitleData").beginObject();
    for (const auto& [key, value] : login.titleData)
      if (!titleKeys || titleKeys->count(key)) out.key(key).value(value);
    out.endObject();
  }
  if (userData) {
    // Pointers spare copying the values; they point into login, which outlives the writing.
    std::vector<const UserDataRecord*> rows;
    rows.reserve(login.userData.size());
    for (const auto& r : login.userData)
      if (!userKeys || userKeys->count(r.key)) rows.push_back(&r);
    out.key("UserData");
    PlayerJson::userData(out, std::move(rows));
    out.key("UserDataVersion").value(p.dataVersion);
  }
  if (wants("GetUserInventory")) out.key("UserInventory").emptyArray();
  if (wants("GetUserReadOnlyData")) out.key("UserReadOnlyData").emptyObject().key("UserReadOnlyDataVersion").value(0);
  if (wants("GetUserVirtualCurrency")) {
    // The stored balances, and a zero for each configured currency that has none yet.
    std::vector<std::pair<const std::string*, int64_t>> balances;
    for (const auto& [code, amount] : login.balances) balances.emplace_back(&code, amount);
    for (const auto& c : ctx_.config.currencies) {
      // The search also covers zeros added earlier in this loop, so a code configured twice is
      // still written once.
      bool held = std::any_of(balances.begin(), balances.end(), [&](const auto& b) { return *b.first == c.code; });
      if (!held) balances.emplace_back(&c.code, 0);
    }
    // The zeros were appended after the stored balances, so the list needs sorting again: stored
    // "GO" with an added "AA" comes out as AA, GO.
    std::sort(balances.begin(), balances.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    out.key("UserVirtualCurrency").beginObject();
    for (const auto& [code, amount] : balances) out.key(*code).value(amount);
    out.endObject().key("UserVirtualCurrencyRechargeTimes").emptyObject();
  }
  out.endObject();
}

}  // namespace backend
