#pragma once
// Reading answers from outside (the backend's payload, Graph replies): a member of the wrong type
// reads as absent, never as an exception.
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

namespace hearts::json_members {

// The member at the end of `path` ("picture", "data", "url"), or nullptr when any step is missing
// or is not an object.
inline const nlohmann::json* find(const nlohmann::json& j, std::initializer_list<const char*> path) {
  const nlohmann::json* at = &j;
  for (const char* key : path) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

// The text at the end of `path`; "" when it is missing or not a string.
inline std::string text(const nlohmann::json& j, std::initializer_list<const char*> path) {
  const nlohmann::json* m = find(j, path);
  return m && m->is_string() ? m->get<std::string>() : std::string();
}

}  // namespace hearts::json_members
