/*
 * Writes time-stamped log lines and caps how many of one kind appear per window. Lines pass a
 * level check, and limited() also counts them by kind; close() later reports the surplus in one
 * line.
 */
#include "server/relay/RelayLog.h"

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
  if (enabled(level)) emit(level, line);
}

void RelayLog::limited(LogLevel level, const std::string& kind, const std::string& line, Clock::time_point now) {
  if (!enabled(level)) return;
  auto [it, fresh] = windows_.try_emplace(kind);
  Window& w = it->second;
  // With a limit of 20, 25 lines in a window print 20 and hold 5. The next line after the window
  // ends first reports those 5, then starts a new count.
  if (fresh || now - w.start >= kWindow) {
    if (!fresh) close(kind, w);
    w.start = now;
    w.printed = 0;
  }
  w.level = level;
  if (w.printed < limit_) {
    ++w.printed;
    emit(level, line);
  } else {
    ++w.held;
  }
}

// Reports held lines of a kind that has gone quiet, which limited() would not do until its next
// line, and keeps the map from growing with old kinds.
void RelayLog::flushExpired(Clock::time_point now) {
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (now - it->second.start < kWindow) {
      ++it;
      continue;
    }
    close(it->first, it->second);
    it = windows_.erase(it);
  }
}

void RelayLog::close(const std::string& kind, Window& w) {
  if (w.held == 0) return;
  emit(w.level, std::to_string(w.held) + " more lines of \"" + kind + "\" left out in the last " +
                    std::to_string(kWindow.count()) + " s");
  w.held = 0;
}

void RelayLog::always(const std::string& line) { emit(LogLevel::Info, line); }

void RelayLog::emit(LogLevel level, const std::string& line) {
  // Indexed by LogLevel's value, so the order must match the enum.
  static const char* const kTags[] = {"error", "warn", "info", "debug"};
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::fprintf(out_, "%s %s %s\n", stamp, kTags[static_cast<int>(level)], line.c_str());
  std::fflush(out_);
}

}  // namespace relay
