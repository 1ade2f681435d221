#include "FacebookVerifier.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Tokens.h"

namespace backend {

const FacebookTestUser* FacebookVerifier::testUser(const std::string& id) const {
  for (const auto& u : config_.testUsers)
    if (u.id == id) return &u;
  return nullptr;
}

const InvitableFriend* FacebookVerifier::invitableFriend(const std::string& id) const {
  for (const auto& u : config_.testUsers)
    for (const auto& f : u.invitableFriends)
      if (f.id == id) return &f;
  return nullptr;
}

const FacebookTestUser* FacebookVerifier::testUserByToken(const std::string& token) const {
  const FacebookTestUser* found = nullptr;
  // Every token is compared, in constant time, so timing tells nothing about near misses.
  for (const auto& u : config_.testUsers)
    if (Tokens::constantTimeEquals(u.accessToken, token)) found = &u;
  return found;
}

std::optional<FacebookIdentity> FacebookVerifier::verify(const std::string& token) const {
  if (token.empty()) return std::nullopt;
  if (config_.mode == FacebookConfig::Mode::Graph) return askGraph(token);
  const FacebookTestUser* u = testUserByToken(token);
  if (!u) return std::nullopt;
  return FacebookIdentity{u->id, u->name, u->friends};
}

std::optional<FacebookIdentity> FacebookVerifier::askGraph(const std::string& token) const {
  httplib::Client client(config_.graphUrl);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  // The token travels in a header, never in an address that might be logged on the way.
  httplib::Headers headers{{"Authorization", "Bearer " + token}};
  auto get = [&](const std::string& path) -> std::optional<nlohmann::json> {
    auto res = client.Get(path.c_str(), headers);
    if (!res || res->status != 200) return std::nullopt;
    auto j = nlohmann::json::parse(res->body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
  };
  // A token issued to another app must not log in here, even though Graph would answer /me for it.
  auto app = get("/app");
  if (config_.appId.empty() || !app || app->value("id", std::string()) != config_.appId) return std::nullopt;
  auto me = get("/me?fields=id,name");
  if (!me || !(*me)["id"].is_string()) return std::nullopt;
  FacebookIdentity identity{(*me)["id"].get<std::string>(), me->value("name", std::string()), {}};
  if (auto friends = get("/me/friends?limit=5000"); friends && (*friends)["data"].is_array())
    for (const auto& f : (*friends)["data"])
      if (f.is_object() && f["id"].is_string()) identity.friends.push_back(f["id"].get<std::string>());
  return identity;
}

}  // namespace backend
