#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace hearts {

// A failed call: the service's error code, its name, a message and per-field details. A call that
// never reached the service reports 1123 ServiceUnavailable with HTTP status 0.
struct BackendError {
  long httpStatus = 0;
  int code = 0;
  std::string name;
  std::string message;
  std::map<std::string, std::vector<std::string>> details;
};

// The one answer of a call: `data` on success, `error` otherwise.
struct BackendResult {
  bool ok = false;
  nlohmann::json data;
  BackendError error;

  // Reads an answer as the wire format defines success: a body with "data" and without "error".
  static BackendResult fromResponse(long status, const std::string& body, const std::string& transportError);
};

}  // namespace hearts
