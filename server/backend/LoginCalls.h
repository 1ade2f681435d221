#pragma once
#include <atomic>
#include <nlohmann/json.hpp>

#include "RateLimiter.h"
#include "ServiceContext.h"

namespace backend {

// LoginWithCustomID, LoginWithFacebook and LinkFacebookAccount, with the combined login payload.
class LoginCalls {
 public:
  explicit LoginCalls(ServiceContext& context);
  nlohmann::json loginWithCustomId(const nlohmann::json& body, Caller& caller);
  nlohmann::json loginWithFacebook(const nlohmann::json& body, Caller& caller);
  nlohmann::json linkFacebookAccount(const nlohmann::json& body, const Caller& caller);

 private:
  void checkTitle(const nlohmann::json& body) const;
  void throttleIdentity(const std::string& identity);
  std::string newTicket(SessionRecord& session) const;
  nlohmann::json result(const LoginRecord& login, const std::string& ticket, const nlohmann::json& body);
  nlohmann::json payload(const LoginRecord& login, const nlohmann::json& request);
  void housekeeping();

  ServiceContext& ctx_;
  RateLimiter identityLimiter_;
  std::atomic<uint64_t> logins_{0};
};

}  // namespace backend
