#include "server/relay/RelayLog.h"

#include <chrono>
#include <ctime>

namespace relay {

bool parseLogLevel(const std::string& text, LogLevel& out) {
  if (text == "error")
    out = LogLevel::Error;
  else if (text == "warn")
    out = LogLevel::Warn;
  else if (text == "info")
    out = LogLevel::Info;
  else if (text == "debug")
    out = LogLevel::Debug;
  else
    return false;
  return true;
}

void RelayLog::write(LogLevel level, const std::string& line) {
  static const char* const kTags[] = {"error", "warn", "info", "debug"};
  if (enabled(level)) emit(kTags[static_cast<int>(level)], line);
}

void RelayLog::always(const std::string& line) { emit("info", line); }

void RelayLog::emit(const char* tag, const std::string& line) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::fprintf(out_, "%s %s %s\n", stamp, tag, line.c_str());
  std::fflush(out_);
}

}  // namespace relay
