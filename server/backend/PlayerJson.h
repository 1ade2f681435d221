#pragma once
#include <nlohmann/json.hpp>

#include "JsonWriter.h"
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

  // The same shapes written as text, byte for byte as the values above dump (the login answer).
  static void accountInfo(JsonWriter& out, const PlayerRecord& p, bool self);
  static void profile(JsonWriter& out, const PlayerRecord& p, const nlohmann::json& constraints,
                      const std::string& titleId);
  // Rows with distinct keys, in any order.
  static void userData(JsonWriter& out, std::vector<const UserDataRecord*> rows);
};

}  // namespace backend
