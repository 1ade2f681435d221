#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace backend {

// Typed reading of a request body; a wrong type or a missing required field is an InvalidParams
// error naming the field. JSON null counts as absent.
class Params {
 public:
  explicit Params(const nlohmann::json& body) : body_(body) {}
  bool has(const char* name) const;
  std::string text(const char* name, size_t minLength = 1, size_t maxLength = 1024) const;
  std::optional<std::string> optionalText(const char* name, size_t maxLength = 1024) const;
  bool flag(const char* name, bool fallback) const;
  int64_t integer(const char* name, std::optional<int64_t> fallback, int64_t min, int64_t max) const;
  // An object or array member; nullptr when absent.
  const nlohmann::json* object(const char* name) const;
  const nlohmann::json* array(const char* name) const;

 private:
  const nlohmann::json* find(const char* name) const;
  const nlohmann::json& body_;
};

}  // namespace backend
