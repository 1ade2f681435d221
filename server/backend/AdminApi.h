#pragma once
#include <functional>
#include <string>

#include "ClientApi.h"
#include "GraphPosts.h"
#include "StatisticVersions.h"
#include "Store.h"
#include "TitleConfig.h"

namespace backend {

// /Admin/{Call}: operators change title data and news, reset statistics and read what players
// posted to the Graph stand-in, while the service runs. Every call needs the secret key
// (X-SecretKey); without a configured key the surface is closed.
class AdminApi {
 public:
  AdminApi(const TitleConfig& config, Store& store, StatisticVersions& versions, const GraphPosts& posts,
           std::string secretKey, std::function<int64_t()> now)
      : config_(config),
        store_(store),
        versions_(versions),
        posts_(posts),
        secret_(std::move(secretKey)),
        now_(std::move(now)) {}
  ApiAnswer call(const std::string& name, const std::string& body, const std::string& secretKey);

 private:
  nlohmann::json dispatch(const std::string& name, const nlohmann::json& body);
  const TitleConfig& config_;
  Store& store_;
  StatisticVersions& versions_;
  const GraphPosts& posts_;
  std::string secret_;
  std::function<int64_t()> now_;
};

}  // namespace backend
