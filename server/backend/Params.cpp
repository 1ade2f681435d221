/*
 * Reads typed members out of a JSON request body. The getters share one lookup, which makes null
 * and missing the same, and then check type and range before returning, so callers need no checks
 * of their own for these. It keeps a reference to the body, which must outlive it and any pointer
 * it returns.
 */
#include "Params.h"

#include "ApiError.h"
#include "Utf8.h"

namespace backend {

const nlohmann::json* Params::find(const char* name) const {
  auto it = body_.find(name);
  if (it == body_.end() || it->is_null()) return nullptr;
  return &*it;
}

bool Params::has(const char* name) const { return find(name) != nullptr; }

std::string Params::text(const char* name, size_t minLength, size_t maxLength) const {
  const auto* v = find(name);
  if (!v) throw ApiError::param(name, std::string(name) + " is required");
  if (!v->is_string()) throw ApiError::param(name, std::string(name) + " must be text");
  const auto& s = v->get_ref<const std::string&>();
  // Length is what Utf8::length counts, not the byte size; limits in bytes need a check of their
  // own.
  size_t length = Utf8::length(s);
  if (length < minLength || length > maxLength)
    throw ApiError::param(name, std::string(name) + " must be " + std::to_string(minLength) + " to " +
                                    std::to_string(maxLength) + " characters");
  return s;
}

std::optional<std::string> Params::optionalText(const char* name, size_t maxLength) const {
  if (!has(name)) return std::nullopt;
  // The minimum is 0, so a present but empty text comes back as an empty string, distinct from no
  // value.
  return text(name, 0, maxLength);
}

bool Params::flag(const char* name, bool fallback) const {
  const auto* v = find(name);
  if (!v) return fallback;
  if (!v->is_boolean()) throw ApiError::param(name, std::string(name) + " must be true or false");
  return v->get<bool>();
}

// Without a fallback the member is required. The fallback is returned as given, without the range
// check.
int64_t Params::integer(const char* name, std::optional<int64_t> fallback, int64_t min, int64_t max) const {
  const auto* v = find(name);
  if (!v) {
    if (!fallback) throw ApiError::param(name, std::string(name) + " is required");
    return *fallback;
  }
  // A number written as 5.0 is parsed as floating point and refused too.
  if (!v->is_number_integer()) throw ApiError::param(name, std::string(name) + " must be a whole number");
  int64_t n = 0;
  if (v->is_number_unsigned()) {
    auto u = v->get<uint64_t>();
    // Values beyond INT64_MAX are clamped, since a plain cast could turn them negative.
    // 9223372036854775808 becomes INT64_MAX and then fails the range check under any smaller max.
    n = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  } else {
    n = v->get<int64_t>();
  }
  if (n < min || n > max)
    throw ApiError::param(
        name, std::string(name) + " must be between " + std::to_string(min) + " and " + std::to_string(max));
  return n;
}

const nlohmann::json* Params::object(const char* name) const {
  const auto* v = find(name);
  if (v && !v->is_object()) throw ApiError::param(name, std::string(name) + " must be an object");
  return v;
}

const nlohmann::json* Params::array(const char* name) const {
  const auto* v = find(name);
  if (v && !v->is_array()) throw ApiError::param(name, std::string(name) + " must be a list");
  return v;
}

}  // namespace backend
