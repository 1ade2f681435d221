#pragma once
#include <nlohmann/json.hpp>

#include "Store.h"

namespace backend {

// The shapes in which players appear in answers.
class PlayerJson {
 public:
  // The caller's own account shows its linked identities; another player's shows only its title info.
  static nlohmann::json accountInfo(const PlayerRecord& p, bool self);
  // `constraints` is a ProfileConstraints object (ShowDisplayName, ShowAvatarUrl, ...).
  static nlohmann::json profile(const PlayerRecord& p, const nlohmann::json& constraints, const std::string& titleId);
  static nlohmann::json userData(const std::vector<UserDataRecord>& rows);
};

}  // namespace backend
