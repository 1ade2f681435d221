#pragma once
#include <atomic>
#include <nlohmann/json.hpp>

#include "JsonWriter.h"
#include "RateLimiter.h"
#include "ServiceContext.h"

namespace backend {

// LoginWithCustomID, LoginWithFacebook and LinkFacebookAccount, with the combined login payload.
class LoginCalls {
 public:
  explicit LoginCalls(ServiceContext& context);
  // The logins write their answer's data straight into `out`: it is the service's busiest answer.
  void loginWithCustomId(const nlohmann::json& body, Caller& caller, JsonWriter& out);
  void loginWithFacebook(const nlohmann::json& body, Caller& caller, JsonWriter& out);
  nlohmann::json linkFacebookAccount(const nlohmann::json& body, const Caller& caller);

 private:
  void checkTitle(const nlohmann::json& body) const;
  void throttleIdentity(const std::string& identity);
  std::string newTicket(SessionRecord& session) const;
  void result(JsonWriter& out, const LoginRecord& login, const std::string& ticket, const nlohmann::json& body);
  void payload(JsonWriter& out, const LoginRecord& login, const nlohmann::json& request);
  void housekeeping();

  ServiceContext& ctx_;
  RateLimiter identityLimiter_;
  std::atomic<uint64_t> logins_{0};
};

}  // namespace backend
