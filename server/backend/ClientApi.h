#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "BoardCalls.h"
#include "FacebookVerifier.h"
#include "Leaderboards.h"
#include "LoginCalls.h"
#include "PlayerCalls.h"
#include "RateLimiter.h"
#include "ServiceContext.h"
#include "SocialCalls.h"

namespace backend {

struct ApiAnswer {
  int status = 200;
  nlohmann::json body;
  // The envelope already written as text (the logins'), which goes out instead of `body`.
  std::string text;
  int retryAfter = 0;
  std::string playFabId;  // for the request log
  std::string error;      // error name, empty on success
  // The envelope as it goes on the wire; the second form hands over `text` instead of copying it.
  std::string serialized() const&;
  std::string serialized() &&;
};

// The /Client/{Call} surface without HTTP: one call in, its envelope out. Checks the session
// ticket, throttles, and turns every failure into the error envelope.
class ClientApi {
 public:
  // With `redis`, leaderboards are the ones every service of the title shares there.
  ClientApi(const TitleConfig& config, Store& store, std::function<int64_t()> now, RedisClient* redis = nullptr);
  ApiAnswer call(const std::string& name, const std::string& body, const std::string& ticket,
                 const std::string& remoteAddress);
  static ApiAnswer failure(const class ApiError& error);
  const TitleConfig& config() const { return config_; }
  const FacebookVerifier& facebook() const { return facebook_; }
  StatisticVersions& versions() { return versions_; }

 private:
  nlohmann::json dispatch(const std::string& name, const nlohmann::json& body, const std::string& ticket,
                          Caller& caller);
  Caller authenticate(const std::string& ticket);
  static bool isLogin(const std::string& name);
  std::string login(const std::string& name, const nlohmann::json& body, const std::string& remoteAddress,
                    Caller& caller);

  const TitleConfig& config_;
  Store& store_;
  std::unique_ptr<RedisRanking> ranking_;  // only with Redis
  Leaderboards leaderboards_;
  StatisticVersions versions_;
  FacebookVerifier facebook_;
  ServiceContext context_;
  LoginCalls logins_;
  PlayerCalls players_;
  BoardCalls boards_;
  SocialCalls social_;
  RateLimiter addressLimiter_;
  RateLimiter playerLimiter_;
};

}  // namespace backend
