/*
 * Declares three calls that answer from the store as JSON; the object keeps only a reference to
 * its context, which must therefore outlive it.
 */
#pragma once
#include <nlohmann/json.hpp>

#include "ServiceContext.h"

namespace backend {

// GetFriendsList, GetTitleNews and GetTitleData.
class SocialCalls {
 public:
  explicit SocialCalls(ServiceContext& context) : ctx_(context) {}
  nlohmann::json getFriendsList(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getTitleNews(const nlohmann::json& body, const Caller& caller);
  nlohmann::json getTitleData(const nlohmann::json& body, const Caller& caller);

 private:
  ServiceContext& ctx_;
};

}  // namespace backend
