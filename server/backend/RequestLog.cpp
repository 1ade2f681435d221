/*
 * Writes one line of JSON to stderr per request while enabled, without the query string and with
 * the error and player fields only when they are filled.
 */
#include "RequestLog.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "IsoTime.h"

namespace backend {

void RequestLog::write(const Entry& e) {
  if (!enabled_) return;
  nlohmann::json line{{"time", IsoTime::format(IsoTime::nowMs())},
                      {"remote", e.remote},
                      {"method", e.method},
                      {"path", e.path.substr(0, e.path.find('?'))},
                      {"status", e.status},
                      {"ms", static_cast<double>(static_cast<int64_t>(e.ms * 1000)) / 1000}};
  if (!e.error.empty()) line["error"] = e.error;
  if (!e.playFabId.empty()) line["player"] = e.playFabId;
  // Invalid UTF-8 is replaced here, since dump() would otherwise throw on it.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard lock(mutex_);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace backend
