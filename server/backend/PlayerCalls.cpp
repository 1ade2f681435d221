/*
 * Serves calls on player accounts: each reads its parameters, applies the title's limits and
 * passes the change or query to the store. Writes go to the caller's own id, while the two reads
 * may name another player and then show less. The store reports a refused change through its
 * return value, which is translated here into the ApiError the client sees.
 */
#include "PlayerCalls.h"

#include <set>

#include "ApiError.h"
#include "DisplayName.h"
#include "Params.h"
#include "PlayerJson.h"
#include "WebAddress.h"

namespace backend {

using nlohmann::json;

// An absent, null or empty PlayFabId means the caller. Since the result may be someone else, users
// of this method compare its id with the caller's before showing private data.
PlayerRecord PlayerCalls::subject(const json& body, const Caller& caller) {
  auto id = Params(body).optionalText("PlayFabId", 32);
  auto player = id && !id->empty() ? ctx_.store.playerByPlayFabId(*id) : ctx_.store.playerById(caller.playerId);
  if (!player) throw ApiError(ApiError::AccountNotFound, "User not found");
  return *player;
}

json PlayerCalls::updateDisplayName(const json& body, const Caller& caller) {
  // The name that checked returns is the one stored and sent back, so the client learns the form
  // that was kept.
  std::string name = DisplayName::checked(Params(body).text("DisplayName", 3, 25), 3, 25);
  if (!ctx_.store.setDisplayName(caller.playerId, name, ctx_.config.uniqueDisplayNames))
    throw ApiError(ApiError::NameNotAvailable, "Name not available");
  return {{"DisplayName", name}};
}

// Other players' devices load what this holds: a guest avatar's index, or a picture on the web.
json PlayerCalls::updateAvatarUrl(const json& body, const Caller& caller) {
  std::string url = Params(body).text("ImageUrl", 0, 2048);
  // One to four digits count as an index: "12" passes, while "12345" would have to be a web
  // address and is refused. An empty text is accepted and stored as empty.
  bool guestIndex = !url.empty() && url.size() <= 4 && url.find_first_not_of("0123456789") == std::string::npos;
  if (!url.empty() && !guestIndex && !WebAddress::isHttpUrl(url))
    throw ApiError::param("ImageUrl", "ImageUrl must be an http or https address or a guest avatar's number");
  ctx_.store.setAvatarUrl(caller.playerId, url);
  return json::object();
}

// Collects the whole request into values and removals before the single store call, so a bad key
// or value late in the request changes nothing.
json PlayerCalls::updateUserData(const json& body, const Caller& caller) {
  Params p(body);
  const Limits& limits = ctx_.config.limits;
  const json* data = p.object("Data");
  const json* remove = p.array("KeysToRemove");
  std::string permission = p.optionalText("Permission", 16).value_or("Private");
  if (permission != "Private" && permission != "Public")
    throw ApiError::param("Permission", "Permission must be Private or Public");
  std::map<std::string, std::string> values;
  std::vector<std::string> removals;
  // Used for both lists, so keys to remove obey the same limits. Length is counted in bytes here,
  // not characters.
  auto checkKey = [&](const std::string& key) {
    if (key.empty()) throw ApiError::param("Data", "keys must not be empty");
    if (key.size() > limits.maxKeyLength)
      throw ApiError(ApiError::KeyLengthExceeded,
                     "Keys are limited to " + std::to_string(limits.maxKeyLength) + " bytes");
  };
  if (data)
    for (const auto& [key, value] : data->items()) {
      checkKey(key);
      // A null value asks for the key's removal. Data {"a":"1","b":null} with KeysToRemove ["c"]
      // gives one value and the removals b and c, three keys towards the limit per call.
      if (value.is_null()) {
        removals.push_back(key);
        continue;
      }
      if (!value.is_string()) throw ApiError::param("Data", "values must be text");
      if (value.get_ref<const std::string&>().size() > limits.maxValueBytes)
        throw ApiError(ApiError::DataLengthExceeded,
                       "Values are limited to " + std::to_string(limits.maxValueBytes) + " bytes");
      values[key] = value.get<std::string>();
    }
  if (remove)
    for (const auto& key : *remove) {
      if (!key.is_string()) throw ApiError::param("KeysToRemove", "KeysToRemove must be a list of text");
      checkKey(key.get<std::string>());
      removals.push_back(key.get<std::string>());
    }
  // A key listed twice for removal, or both set and removed, counts each time.
  if (values.size() + removals.size() > limits.maxKeysPerCall)
    throw ApiError(ApiError::TooManyKeys, "At most " + std::to_string(limits.maxKeysPerCall) + " keys per call");
  if (values.empty() && removals.empty()) throw ApiError::param("Data", "Data or KeysToRemove must name a key");
  std::optional<int64_t> version = ctx_.store.updateUserData(caller.playerId, values, permission == "Public", removals,
                                                             limits.maxKeysPerPlayer, ctx_.now());
  // No version back means the player's total number of keys would pass its limit, which is
  // separate from the limit per call above.
  if (!version)
    throw ApiError(ApiError::TooManyKeys,
                   "A player holds at most " + std::to_string(limits.maxKeysPerPlayer) + " keys");
  return {{"DataVersion", *version}};
}

json PlayerCalls::getUserData(const json& body, const Caller& caller) {
  Params p(body);
  PlayerRecord player = subject(body, caller);
  bool self = player.id == caller.playerId;
  std::optional<std::set<std::string>> filter;
  if (const json* keys = p.array("Keys")) {
    // Makes the filter exist even for an empty list, so "Keys": [] returns no rows, while leaving
    // Keys out returns all that are visible.
    filter.emplace();
    for (const auto& k : *keys) {
      if (!k.is_string()) throw ApiError::param("Keys", "Keys must be a list of text");
      filter->insert(k.get<std::string>());
    }
  }
  std::vector<UserDataRecord> rows;
  for (auto& r : ctx_.store.userData(player.id)) {
    if (!self && !r.isPublic) continue;  // another player sees Public keys only
    if (filter && !filter->count(r.key)) continue;
    rows.push_back(std::move(r));
  }
  // DataVersion belongs to the player's data as a whole, whatever the filters left out.
  return {{"Data", PlayerJson::userData(rows)}, {"DataVersion", player.dataVersion}};
}

json PlayerCalls::getAccountInfo(const json& body, const Caller& caller) {
  PlayerRecord player = subject(body, caller);
  // Only the owner gets the part with the linked ids.
  return {{"AccountInfo", PlayerJson::accountInfo(player, player.id == caller.playerId)}};
}

json PlayerCalls::changeCurrency(const json& body, const Caller& caller, bool add) {
  Params p(body);
  std::string code = p.text("VirtualCurrency", 1, 16);
  // Amount is required and cannot be negative, so the direction comes from add alone and a client
  // cannot turn a subtraction into a gain.
  int64_t amount = p.integer("Amount", std::nullopt, 0, ctx_.config.limits.maxCurrencyChange);
  const CurrencyConfig* currency = ctx_.config.currency(code);
  if (!currency) throw ApiError(ApiError::InvalidVirtualCurrency, "Unknown virtual currency " + code);
  int64_t delta = add ? amount : -amount;
  // The store takes a signed change and the currency's maximum. No balance back means the change
  // was refused, and the direction tells why: adding went over the maximum, subtracting asked for
  // more than is held.
  auto balance = ctx_.store.changeBalance(caller.playerId, code, delta, currency->max);
  if (!balance) {
    if (add) throw ApiError::param("Amount", "the balance would exceed " + std::to_string(currency->max));
    throw ApiError(ApiError::InsufficientFunds, "Insufficient funds");
  }
  return {{"PlayFabId", caller.playFabId}, {"VirtualCurrency", code}, {"BalanceChange", delta}, {"Balance", *balance}};
}

}  // namespace backend
