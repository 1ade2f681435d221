#include "LoginCalls.h"

#include "ApiError.h"
#include "IsoTime.h"
#include "Params.h"
#include "PlayerJson.h"
#include "Tokens.h"

#include <set>

namespace backend {

using nlohmann::json;

namespace {

bool asksFor(const json& request, const char* key) {
  auto it = request.find(key);
  return it != request.end() && it->is_boolean() && it->get<bool>();
}

// What the payload will need from the store, so that the login's transaction reads it.
LoginReads readsFor(const json& body) {
  auto info = body.find("InfoRequestParameters");
  if (info == body.end() || !info->is_object()) return {};
  return {asksFor(*info, "GetUserVirtualCurrency"), asksFor(*info, "GetUserData"),
          asksFor(*info, "GetPlayerStatistics"), asksFor(*info, "GetTitleData")};
}

}  // namespace

LoginCalls::LoginCalls(ServiceContext& context)
    : ctx_(context), identityLimiter_(context.config.limits.loginsPerIdentity) {}

void LoginCalls::checkTitle(const json& body) const {
  std::string titleId = Params(body).text("TitleId", 1, 64);
  if (titleId != ctx_.config.titleId) throw ApiError(ApiError::InvalidTitleId, "Invalid title id");
}

void LoginCalls::throttleIdentity(const std::string& identity) {
  if (int wait = identityLimiter_.take(identity, ctx_.now())) throw ApiError::throttled(wait);
}

std::string LoginCalls::newTicket(SessionRecord& session) const {
  session.titleId = ctx_.config.titleId;
  session.expires = ctx_.now() + ctx_.config.limits.sessionSeconds * 1000;
  return Tokens::randomHex(32, true) + "-" + ctx_.config.titleId;
}

void LoginCalls::housekeeping() {
  if (++logins_ % 1000 == 0) ctx_.store.purgeSessions(ctx_.now());
}

json LoginCalls::loginWithCustomId(const json& body, Caller& caller) {
  checkTitle(body);
  Params p(body);
  std::string customId = p.text("CustomId", 1, 100);
  bool create = p.flag("CreateAccount", false);
  p.object("InfoRequestParameters");
  throttleIdentity("c:" + customId);
  SessionRecord session;
  std::string ticket = newTicket(session);
  auto login = ctx_.store.loginWithCustomId(customId, create, ctx_.config.newAccount(), Tokens::sha256Hex(ticket),
                                            session, readsFor(body), ctx_.now());
  if (!login) throw ApiError(ApiError::AccountNotFound, "User not found");
  if (login->player.banned) throw ApiError(ApiError::AccountBanned, "The account is banned");
  housekeeping();
  caller = {login->player.id, login->player.playFabId};
  return result(*login, ticket, body);
}

json LoginCalls::loginWithFacebook(const json& body, Caller& caller) {
  checkTitle(body);
  Params p(body);
  std::string token = p.text("AccessToken", 1, 4096);
  bool create = p.flag("CreateAccount", false);
  p.object("InfoRequestParameters");
  throttleIdentity("f:" + Tokens::sha256Hex(token));
  auto identity = ctx_.facebook.verify(token);
  if (!identity) throw ApiError(ApiError::InvalidFacebookToken, "Invalid Facebook access token");
  SessionRecord session;
  std::string ticket = newTicket(session);
  FacebookLogin fb{identity->id, identity->name, json(identity->friends).dump()};
  auto login = ctx_.store.loginWithFacebook(fb, create, ctx_.config.newAccount(), Tokens::sha256Hex(ticket), session,
                                            readsFor(body), ctx_.now());
  if (!login) throw ApiError(ApiError::AccountNotFound, "User not found");
  if (login->player.banned) throw ApiError(ApiError::AccountBanned, "The account is banned");
  housekeeping();
  caller = {login->player.id, login->player.playFabId};
  return result(*login, ticket, body);
}

json LoginCalls::linkFacebookAccount(const json& body, const Caller& caller) {
  Params p(body);
  std::string token = p.text("AccessToken", 1, 4096);
  bool force = p.flag("ForceLink", false);
  auto identity = ctx_.facebook.verify(token);
  if (!identity) throw ApiError(ApiError::InvalidFacebookToken, "Invalid Facebook access token");
  FacebookLogin fb{identity->id, identity->name, json(identity->friends).dump()};
  switch (ctx_.store.linkFacebook(caller.playerId, fb, force)) {
    case LinkOutcome::AlreadyLinked:
      throw ApiError(ApiError::AccountAlreadyLinked, "This account is already linked to a Facebook account");
    case LinkOutcome::ClaimedByOther:
      throw ApiError(ApiError::LinkedAccountAlreadyClaimed, "This Facebook account belongs to another player");
    case LinkOutcome::Linked: break;
  }
  return json::object();
}

json LoginCalls::result(const LoginRecord& login, const std::string& ticket, const json& body) {
  const PlayerRecord& p = login.player;
  json out{
      {"SessionTicket", ticket},
      {"PlayFabId", p.playFabId},
      {"NewlyCreated", login.newlyCreated},
      {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", false}, {"GatherFocusInfo", false}}},
      {"EntityToken",
       {{"EntityToken", Tokens::randomHex(32)},
        {"TokenExpiration", IsoTime::format(ctx_.now() + ctx_.config.limits.sessionSeconds * 1000)},
        {"Entity", {{"Id", p.playFabId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}}}}}};
  if (login.previousLogin) out["LastLoginTime"] = IsoTime::format(*login.previousLogin);
  auto info = body.find("InfoRequestParameters");
  if (info != body.end() && info->is_object()) out["InfoResultPayload"] = payload(login, *info);
  return out;
}

json LoginCalls::payload(const LoginRecord& login, const json& request) {
  auto wants = [&](const char* key) { return asksFor(request, key); };
  auto keyFilter = [&](const char* key) -> std::optional<std::set<std::string>> {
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
  const PlayerRecord& p = login.player;
  json out = json::object();
  if (wants("GetUserAccountInfo")) out["AccountInfo"] = PlayerJson::accountInfo(p, true);
  if (wants("GetPlayerProfile") && !login.newlyCreated) {
    json constraints = request.value("ProfileConstraints", json::object());
    if (!constraints.is_object()) throw ApiError::param("ProfileConstraints", "ProfileConstraints must be an object");
    out["PlayerProfile"] = PlayerJson::profile(p, constraints, ctx_.config.titleId);
  }
  if (wants("GetUserVirtualCurrency")) {
    json balances = json::object();
    for (const auto& [code, amount] : login.balances) balances[code] = amount;
    for (const auto& c : ctx_.config.currencies)
      if (!balances.contains(c.code)) balances[c.code] = 0;
    out["UserVirtualCurrency"] = std::move(balances);
    out["UserVirtualCurrencyRechargeTimes"] = json::object();
  }
  if (wants("GetUserInventory")) out["UserInventory"] = json::array();
  if (wants("GetCharacterInventories")) out["CharacterInventories"] = json::array();
  if (wants("GetCharacterList")) out["CharacterList"] = json::array();
  if (wants("GetUserReadOnlyData")) {
    out["UserReadOnlyData"] = json::object();
    out["UserReadOnlyDataVersion"] = 0;
  }
  if (wants("GetTitleData")) {
    auto filter = keyFilter("TitleDataKeys");
    json data = json::object();
    for (const auto& [key, value] : login.titleData)
      if (!filter || filter->count(key)) data[key] = value;
    out["TitleData"] = std::move(data);
  }
  if (wants("GetUserData")) {
    auto filter = keyFilter("UserDataKeys");
    if (filter) {
      std::vector<UserDataRecord> rows;
      for (const auto& r : login.userData)
        if (filter->count(r.key)) rows.push_back(r);
      out["UserData"] = PlayerJson::userData(rows);
    } else {
      out["UserData"] = PlayerJson::userData(login.userData);
    }
    out["UserDataVersion"] = p.dataVersion;
  }
  if (wants("GetPlayerStatistics")) {
    auto filter = keyFilter("PlayerStatisticNames");
    json stats = json::array();
    int64_t now = ctx_.now();
    for (const auto& s : login.statistics) {
      const StatisticConfig* config = ctx_.config.statistic(s.name);
      if (!config || ctx_.versions.current(*config, now) != s.version) continue;
      if (filter && !filter->count(s.name)) continue;
      stats.push_back({{"StatisticName", s.name}, {"Value", s.value}, {"Version", s.version}});
    }
    out["PlayerStatistics"] = std::move(stats);
  }
  return out;
}

}  // namespace backend
