/*
 * Sorts one HTTP answer into success or error without throwing on a malformed body. Transport
 * failures are settled first, then bodies that are not a JSON object, then success, and what
 * remains is read as the service's own error. Each field of that error is type-checked and has a
 * fallback, so callers need only look at ok.
 */
#include "backend/BackendResult.h"

namespace hearts {

namespace {
constexpr int kServiceUnavailable = 1123;
}

BackendResult BackendResult::fromResponse(long status, const std::string& body, const std::string& transportError) {
  BackendResult r;
  r.error.httpStatus = status;
  if (!transportError.empty() || status == 0) {
    r.error.code = kServiceUnavailable;
    r.error.name = "ServiceUnavailable";
    r.error.message = transportError.empty() ? "no answer from the service" : transportError;
    return r;
  }
  auto envelope = nlohmann::json::parse(body, nullptr, false);
  if (envelope.is_discarded() || !envelope.is_object()) {
    r.error.code = kServiceUnavailable;
    r.error.name = "ServiceUnavailable";
    r.error.message = "the service answered HTTP " + std::to_string(status) + " without a JSON body";
    return r;
  }
  // The HTTP status plays no part here: a body with "error" fails even under status 200, and so
  // does one whose "data" is not an object.
  if (!envelope.contains("error") && envelope.contains("data") && envelope["data"].is_object()) {
    r.ok = true;
    r.data = std::move(envelope["data"]);
    return r;
  }
  auto text = [&](const char* key) {
    auto it = envelope.find(key);
    return it != envelope.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto code = envelope.find("errorCode");
  r.error.code = code != envelope.end() && code->is_number_integer() ? code->get<int>() : 1039;
  r.error.name = text("error");
  if (r.error.name.empty()) r.error.name = "UnknownError";
  r.error.message = text("errorMessage");
  auto details = envelope.find("errorDetails");
  if (details != envelope.end() && details->is_object())
    for (const auto& [field, list] : details->items()) {
      // Creates the entry even when no message follows, so the field's name survives a value that
      // is not a list.
      auto& out = r.error.details[field];
      if (list.is_array())
        for (const auto& m : list)
          if (m.is_string()) out.push_back(m.get<std::string>());
    }
  return r;
}

}  // namespace hearts
