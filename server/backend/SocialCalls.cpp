/*
 * Turns stored friends, news and title data into the JSON answers of three calls. Each method
 * reads its options from the body through Params, asks the store for records and copies chosen
 * fields into a new object. Nothing here writes to the store.
 */
#include "SocialCalls.h"

#include <set>

#include "ApiError.h"
#include "IsoTime.h"
#include "Params.h"
#include "PlayerJson.h"

namespace backend {

using nlohmann::json;

json SocialCalls::getFriendsList(const json& body, const Caller& caller) {
  Params p(body);
  bool facebook = p.flag("IncludeFacebookFriends", true);
  const json* given = p.object("ProfileConstraints");
  json constraints = given ? *given : json::object();
  json friends = json::array();
  if (facebook) {
    auto me = ctx_.store.playerById(caller.playerId);
    std::vector<std::string> ids;
    if (me) {
      // Parsing runs with exceptions off: malformed text gives a discarded value, which is no
      // array, so the answer has no friends instead of failing.
      json list = json::parse(me->facebookFriends, nullptr, false);
      if (list.is_array())
        for (const auto& id : list)
          if (id.is_string()) ids.push_back(id.get<std::string>());
    }
    for (const auto& f : ctx_.store.playersByFacebookIds(ids)) {
      if (f.id == caller.playerId) continue;
      json row{{"FriendPlayFabId", f.playFabId},
               {"FacebookInfo", {{"FacebookId", f.facebookId}, {"FullName", f.facebookName}}},
               {"Profile", PlayerJson::profile(f, constraints, ctx_.config.titleId)},
               {"Tags", json::array()}};
      // The key is left out for a player without a display name, not sent as an empty string.
      if (!f.displayName.empty()) row["TitleDisplayName"] = f.displayName;
      friends.push_back(row);
    }
  }
  return {{"Friends", friends}};
}

json SocialCalls::getTitleNews(const json& body, const Caller&) {
  int64_t count = Params(body).integer("Count", 10, 0, 100);
  json news = json::array();
  for (const auto& n : ctx_.store.news(static_cast<int>(count)))
    news.push_back(
        {{"NewsId", n.id}, {"Timestamp", IsoTime::format(n.timestamp)}, {"Title", n.title}, {"Body", n.body}});
  return {{"News", news}};
}

json SocialCalls::getTitleData(const json& body, const Caller&) {
  // No Keys array means every entry, while an empty one means none: with a and b stored, ["a"]
  // returns a and [] returns nothing.
  std::optional<std::set<std::string>> filter;
  if (const json* keys = Params(body).array("Keys")) {
    filter.emplace();
    for (const auto& k : *keys)
      if (k.is_string()) filter->insert(k.get<std::string>());
  }
  json data = json::object();
  for (const auto& [key, value] : ctx_.store.titleData())
    if (!filter || filter->count(key)) data[key] = value;
  return {{"Data", data}};
}

}  // namespace backend
