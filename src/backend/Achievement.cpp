/*
 * Parses the achievement definitions and checks each entry's fields, ids and ranges. Entries
 * gather in a local list that replaces the caller's only after the last has passed, so a refusal
 * leaves `out` as it was, and a bad entry is named by its zero-based position.
 */
#include "backend/Achievement.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>

namespace hearts {

bool parseAchievements(const std::string& text, std::vector<Achievement>& out, std::string& error) {
  // With exceptions off, malformed text yields a discarded value, which is no object and fails the
  // check below.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  auto list = doc.is_object() ? doc.find("achievements") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    error = "the definitions are not an object with an \"achievements\" list";
    return false;
  }
  std::vector<Achievement> read;
  std::set<std::string> ids;
  for (const auto& e : *list) {
    const std::string at = "definition " + std::to_string(read.size());
    auto str = [&](const char* key) { return e.contains(key) && e[key].is_string(); };
    // The range test keeps the later conversion to int exact: 3000000000 is refused, and so is
    // 5.0, which is no integer to the parser.
    auto num = [&](const char* key) {
      return e.contains(key) && e[key].is_number_integer() && e[key].get<long long>() >= INT32_MIN &&
             e[key].get<long long>() <= INT32_MAX;
    };
    if (!e.is_object() || !str("achievementID") || !str("achievementTitle") || !num("stepsToComplete") ||
        !num("completionReward") || !str("icon")) {
      error = at + " lacks a field or has one of the wrong type";
      return false;
    }
    Achievement a{e["achievementID"], e["achievementTitle"], e["stepsToComplete"], e["completionReward"], e["icon"]};
    if (a.achievementID.empty() || !ids.insert(a.achievementID).second) {
      error = at + " has an empty or repeated id \"" + a.achievementID + "\"";
      return false;
    }
    if (a.stepsToComplete < 1 || a.completionReward < 0) {
      error = at + " (" + a.achievementID + ") needs a target of at least 1 and a reward of at least 0";
      return false;
    }
    read.push_back(std::move(a));
  }
  out = std::move(read);
  error.clear();
  return true;
}

}  // namespace hearts
