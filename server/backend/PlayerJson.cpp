#include "PlayerJson.h"

#include "IsoTime.h"

namespace backend {

using nlohmann::json;

json PlayerJson::accountInfo(const PlayerRecord& p, bool self) {
  json titleInfo{{"Created", IsoTime::format(p.created)},
                 {"FirstLogin", IsoTime::format(p.firstLogin)},
                 {"LastLogin", IsoTime::format(p.lastLogin)},
                 {"isBanned", p.banned},
                 {"AvatarUrl", p.avatarUrl}};
  if (!p.displayName.empty()) titleInfo["DisplayName"] = p.displayName;
  json info{{"PlayFabId", p.playFabId}, {"Created", IsoTime::format(p.created)}, {"TitleInfo", titleInfo}};
  // The custom id is the device's login secret: it is shown to nobody but its owner.
  if (self) {
    if (!p.customId.empty()) info["CustomIdInfo"] = {{"CustomId", p.customId}};
    if (!p.facebookId.empty()) info["FacebookInfo"] = {{"FacebookId", p.facebookId}, {"FullName", p.facebookName}};
  }
  return info;
}

json PlayerJson::profile(const PlayerRecord& p, const json& constraints, const std::string& titleId) {
  json out{{"PlayerId", p.playFabId}, {"TitleId", titleId}, {"PublisherId", titleId}};
  auto wants = [&](const char* key) {
    auto it = constraints.find(key);
    return it != constraints.end() && it->is_boolean() && it->get<bool>();
  };
  if (wants("ShowDisplayName") && !p.displayName.empty()) out["DisplayName"] = p.displayName;
  if (wants("ShowAvatarUrl")) out["AvatarUrl"] = p.avatarUrl;
  if (wants("ShowCreated")) out["Created"] = IsoTime::format(p.created);
  if (wants("ShowLastLogin")) out["LastLogin"] = IsoTime::format(p.lastLogin);
  return out;
}

json PlayerJson::userData(const std::vector<UserDataRecord>& rows) {
  json data = json::object();
  for (const auto& r : rows)
    data[r.key] = {{"Value", r.value},
                   {"LastUpdated", IsoTime::format(r.updated)},
                   {"Permission", r.isPublic ? "Public" : "Private"}};
  return data;
}

}  // namespace backend
