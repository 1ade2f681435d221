#pragma once
#include <string>

#include "FacebookVerifier.h"
#include "TitleConfig.h"

namespace backend {

// The Graph API paths the game uses, answered for the configured test users so that the whole
// Facebook flow runs on this machine.
class GraphApi {
 public:
  struct Answer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
  };
  GraphApi(const TitleConfig& config, const FacebookVerifier& facebook) : config_(config), facebook_(facebook) {}
  // `base` is the address under which this service's pictures are reached.
  Answer me(const std::string& token, const std::string& fields, const std::string& base) const;
  Answer friends(const std::string& token, bool invitable, const std::string& base) const;
  Answer picture(const std::string& id, int width, int height, bool asJson, const std::string& base) const;
  Answer app(const std::string& token) const;
  // A Graph error answer: {"error":{"message","type","code"}}; code 190 is a bad token.
  static Answer error(int status, int code, const std::string& message);

 private:
  static std::string served(const std::string& id, int width, int height, const std::string& base);
  std::string pictureUrl(const FacebookTestUser& user, int width, int height, const std::string& base) const;

  const TitleConfig& config_;
  const FacebookVerifier& facebook_;
};

}  // namespace backend
