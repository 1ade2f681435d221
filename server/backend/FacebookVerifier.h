#pragma once
#include <optional>
#include <string>
#include <vector>

#include "TitleConfig.h"

namespace backend {

struct FacebookIdentity {
  std::string id;
  std::string name;
  std::vector<std::string> friends;
};

// Turns a Facebook access token into the identity it belongs to: against the configured test users
// (local play), or by asking the Graph API (a deployment).
class FacebookVerifier {
 public:
  explicit FacebookVerifier(const FacebookConfig& config) : config_(config) {}
  std::optional<FacebookIdentity> verify(const std::string& accessToken) const;
  // The configured test user with this id (the Graph paths this service serves itself).
  const FacebookTestUser* testUser(const std::string& id) const;
  const FacebookTestUser* testUserByToken(const std::string& accessToken) const;
  // A friend of some test user who can be invited (and has a picture here).
  const InvitableFriend* invitableFriend(const std::string& id) const;

 private:
  std::optional<FacebookIdentity> askGraph(const std::string& accessToken) const;
  const FacebookConfig& config_;
};

}  // namespace backend
