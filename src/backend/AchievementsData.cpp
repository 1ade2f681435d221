/*
 * Converts achievement progress to and from its stored JSON. toJson() writes the four fields of
 * each entry, and fromJson() takes them back only if every entry passes, building a local result
 * so that a caller gets a full set or nothing. AchievementsHandler falls back on a fresh set when
 * it gets nothing.
 */
#include "backend/AchievementsData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>

namespace hearts {

// The pointer aims into the vector, so adding or removing entries can leave it dangling; an
// unknown id gives null.
AchievementData* AchievementsData::find(const std::string& id) {
  for (auto& a : achievements)
    if (a.achievementID == id) return &a;
  return nullptr;
}

std::string AchievementsData::toJson() const {
  // Ordered, so the fields keep the order other readers of the stored value expect.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& a : achievements) {
    nlohmann::ordered_json e;
    e["achievementID"] = a.achievementID;
    e["completedSteps"] = a.completedSteps;
    e["stepsToComplete"] = a.stepsToComplete;
    e["completed"] = a.completed;
    list.push_back(std::move(e));
  }
  nlohmann::ordered_json doc;
  doc["achievements"] = std::move(list);
  return doc.dump();
}

namespace {

// Missing, fractional and out-of-range values all come back empty. With `least` 1 a target of 0 is
// refused, while a step count of 0 passes with `least` 0.
std::optional<int> count(const nlohmann::json& e, const char* key, int least) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_number_integer()) return std::nullopt;
  long long v = it->get<long long>();
  if (v < least || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::optional<AchievementsData> AchievementsData::fromJson(const std::string& text, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  auto list = doc.is_object() ? doc.find("achievements") : doc.end();
  if (list == doc.end() || !list->is_array()) {
    error = "no \"achievements\" list";
    return std::nullopt;
  }
  if (list->empty()) {
    error = "an empty \"achievements\" list";
    return std::nullopt;
  }
  AchievementsData data;
  std::set<std::string> ids;
  for (const auto& e : *list) {
    // The number of entries accepted so far is the zero-based position of this one.
    const std::string at = "entry " + std::to_string(data.achievements.size());
    if (!e.is_object()) {
      error = at + " is not an object";
      return std::nullopt;
    }
    auto id = e.find("achievementID");
    auto done = e.find("completed");
    auto steps = count(e, "completedSteps", 0);
    auto target = count(e, "stepsToComplete", 1);
    // Each type test stands before the read that relies on it, since get() throws on a mismatch.
    if (id == e.end() || !id->is_string() || id->get<std::string>().empty() || done == e.end() || !done->is_boolean() ||
        !steps || !target) {
      error = at + " lacks a field, or has one of the wrong type or out of range";
      return std::nullopt;
    }
    if (!ids.insert(id->get<std::string>()).second) {
      error = at + " repeats the id " + id->get<std::string>();
      return std::nullopt;
    }
    data.achievements.push_back({id->get<std::string>(), *steps, *target, done->get<bool>()});
  }
  error.clear();
  return data;
}

}  // namespace hearts
