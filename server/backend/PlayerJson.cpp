/*
 * Turns player records into the JSON shapes clients read, in two forms: one returns a json tree,
 * the other writes straight to a JsonWriter. Trees sort their members by themselves, while the
 * writer keeps the order of the calls, so there the order is set by hand. A member added to one
 * form has to be added to the other, at its sorted place.
 */
#include "PlayerJson.h"

#include <algorithm>

#include "IsoTime.h"

namespace backend {

using nlohmann::json;

json PlayerJson::accountInfo(const PlayerRecord& p, bool self) {
  json titleInfo{{"Created", IsoTime::format(p.created)},
                 {"FirstLogin", IsoTime::format(p.firstLogin)},
                 {"LastLogin", IsoTime::format(p.lastLogin)},
                 {"isBanned", p.banned},
                 {"AvatarUrl", p.avatarUrl}};
  // A player without a name gets no DisplayName member at all, whereas AvatarUrl is present even
  // when empty.
  if (!p.displayName.empty()) titleInfo["DisplayName"] = p.displayName;
  json info{{"PlayFabId", p.playFabId}, {"Created", IsoTime::format(p.created)}, {"TitleInfo", titleInfo}};
  // The custom id is the device's login secret: it is shown to nobody but its owner.
  if (self) {
    if (!p.customId.empty()) info["CustomIdInfo"] = {{"CustomId", p.customId}};
    if (!p.facebookId.empty()) info["FacebookInfo"] = {{"FacebookId", p.facebookId}, {"FullName", p.facebookName}};
  }
  return info;
}

namespace {

// Accepts only a JSON true; a missing member or another type counts as not wanted.
bool wanted(const json& constraints, const char* key) {
  auto it = constraints.find(key);
  return it != constraints.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

json PlayerJson::profile(const PlayerRecord& p, const json& constraints, const std::string& titleId) {
  // The three ids are there whatever the constraints say, and the title id serves as publisher id
  // too.
  json out{{"PlayerId", p.playFabId}, {"TitleId", titleId}, {"PublisherId", titleId}};
  auto wants = [&](const char* key) { return wanted(constraints, key); };
  if (wants("ShowDisplayName") && !p.displayName.empty()) out["DisplayName"] = p.displayName;
  if (wants("ShowAvatarUrl")) out["AvatarUrl"] = p.avatarUrl;
  if (wants("ShowCreated")) out["Created"] = IsoTime::format(p.created);
  if (wants("ShowLastLogin")) out["LastLogin"] = IsoTime::format(p.lastLogin);
  return out;
}

json PlayerJson::userData(const std::vector<UserDataRecord>& rows) {
  // Starts as an object so that no rows give {} and not null. If a key came twice, the later row
  // would replace the earlier.
  json data = json::object();
  for (const auto& r : rows)
    data[r.key] = {{"Value", r.value},
                   {"LastUpdated", IsoTime::format(r.updated)},
                   {"Permission", r.isPublic ? "Public" : "Private"}};
  return data;
}

// Members in name order (uppercase before lowercase), as nlohmann's sorted objects dump them.
void PlayerJson::accountInfo(JsonWriter& out, const PlayerRecord& p, bool self) {
  out.beginObject().key("Created").value(IsoTime::format(p.created));
  // The self test is repeated on each private block, because the sorted order puts these in the
  // middle of the public members.
  if (self && !p.customId.empty()) out.key("CustomIdInfo").beginObject().key("CustomId").value(p.customId).endObject();
  if (self && !p.facebookId.empty())
    out.key("FacebookInfo")
        .beginObject()
        .key("FacebookId")
        .value(p.facebookId)
        .key("FullName")
        .value(p.facebookName)
        .endObject();
  out.key("PlayFabId").value(p.playFabId);
  out.key("TitleInfo")
      .beginObject()
      .key("AvatarUrl")
      .value(p.avatarUrl)
      .key("Created")
      .value(IsoTime::format(p.created));
  if (!p.displayName.empty()) out.key("DisplayName").value(p.displayName);
  out.key("FirstLogin").value(IsoTime::format(p.firstLogin)).key("LastLogin").value(IsoTime::format(p.lastLogin));
  // "isBanned" comes last because lowercase sorts after uppercase. The two closing calls end
  // TitleInfo and then the account.
  out.key("isBanned").value(p.banned).endObject().endObject();
}

// The caller must pass an object as constraints. The optional members come before the ids because
// their names sort first, from AvatarUrl to LastLogin.
void PlayerJson::profile(JsonWriter& out, const PlayerRecord& p, const json& constraints, const std::string& titleId) {
  out.beginObject();
  if (wanted(constraints, "ShowAvatarUrl")) out.key("AvatarUrl").value(p.avatarUrl);
  if (wanted(constraints, "ShowCreated")) out.key("Created").value(IsoTime::format(p.created));
  if (wanted(constraints, "ShowDisplayName") && !p.displayName.empty()) out.key("DisplayName").value(p.displayName);
  if (wanted(constraints, "ShowLastLogin")) out.key("LastLogin").value(IsoTime::format(p.lastLogin));
  out.key("PlayerId").value(p.playFabId).key("PublisherId").value(titleId).key("TitleId").value(titleId).endObject();
}

// The list of pointers is taken by value, so sorting does not disturb the caller's order. The
// records themselves are not copied and must stay alive during the call. In byte order "Zoo" comes
// before "apple".
void PlayerJson::userData(JsonWriter& out, std::vector<const UserDataRecord*> rows) {
  // The store's order need not be byte order (PostgreSQL sorts by its collation).
  std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
  out.beginObject();
  // Keys are written as they come, with no merging of duplicates, so the rows must hold each key
  // once.
  for (const UserDataRecord* r : rows)
    out.key(r->key)
        .beginObject()
        .key("LastUpdated")
        .value(IsoTime::format(r->updated))
        .key("Permission")
        .value(r->isPublic ? "Public" : "Private")
        .key("Value")
        .value(r->value)
        .endObject();
  out.endObject();
}

}  // namespace backend
