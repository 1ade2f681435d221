#pragma once
#include <nlohmann/json.hpp>

#include "ServiceContext.h"

namespace backend {

// The caller's own account: display name, avatar, user data, account info and currency.
class PlayerCalls {
 public:
  explicit PlayerCalls(ServiceContext& context) : ctx_(context) {}
  nlohmann::json updateDisplayName(const nlohmann::json& body, const Caller& caller);
  nlohmann::json updateAvatarUrl(const nlohmann::json& body, const Caller& caller);
  nlohmann::json updateUserData(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getUserData(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getAccountInfo(const nlohmann::json& body, const Caller& caller);
  nlohmann::json changeCurrency(const nlohmann::json& body, const Caller& caller, bool add);

 private:
  // The player a call names with PlayFabId, or the caller.
  PlayerRecord subject(const nlohmann::json& body, const Caller& caller);
  ServiceContext& ctx_;
};

}  // namespace backend
