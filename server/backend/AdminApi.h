#pragma once
#include <functional>
#include <string>

#include "ClientApi.h"
#include "Store.h"
#include "TitleConfig.h"

namespace backend {

// /Admin/{Call}: operators change title data and news while the service runs. Every call needs
// the secret key (X-SecretKey); without a configured key the surface is closed.
class AdminApi {
 public:
  AdminApi(const TitleConfig& config, Store& store, std::string secretKey, std::function<int64_t()> now)
      : config_(config), store_(store), secret_(std::move(secretKey)), now_(std::move(now)) {}
  ApiAnswer call(const std::string& name, const std::string& body, const std::string& secretKey);

 private:
  nlohmann::json dispatch(const std::string& name, const nlohmann::json& body);
  const TitleConfig& config_;
  Store& store_;
  std::string secret_;
  std::function<int64_t()> now_;
};

}  // namespace backend
