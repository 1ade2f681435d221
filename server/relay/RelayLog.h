#pragma once
// The relay's log: one line per event on standard output, below the chosen level dropped. Lines name
// peers only by actor number and address; nothing a client sends (names, properties, call content)
// is ever written, so the log can be shared without handing out what identifies a player to others.
//
// Lines about single peers (refused, dropped, throttled) are limited per kind: an attack makes
// thousands of them a second, which would bury everything else and cost the relay its time. Past
// the limit a window's lines are only counted, and one line at the window's end says how many.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace relay {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

bool parseLogLevel(const std::string& text, LogLevel& out);

class RelayLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWindow{10};

  explicit RelayLog(LogLevel level = LogLevel::Info, std::FILE* out = stdout, unsigned limit = 20)
      : level_(level), out_(out), limit_(limit) {}

  void setLevel(LogLevel level) { level_ = level; }
  void setLimit(unsigned linesPerWindow) { limit_ = linesPerWindow; }
  bool enabled(LogLevel level) const { return level <= level_; }
  void write(LogLevel level, const std::string& line);
  // A line of `kind` (a fixed text of ours, never anything a peer sent), subject to the limit.
  void limited(LogLevel level, const std::string& kind, const std::string& line, Clock::time_point now);
  // Closes the windows that have run out, printing what each held back.
  void flushExpired(Clock::time_point now);
  // Lines that are asked for (start-up address, status) print whatever the level.
  void always(const std::string& line);

 private:
  struct Window {
    LogLevel level = LogLevel::Info;
    Clock::time_point start;
    unsigned printed = 0;
    uint64_t held = 0;
  };

  void close(const std::string& kind, Window& w);
  void emit(LogLevel level, const std::string& line);

  LogLevel level_;
  std::FILE* out_;
  unsigned limit_;
  std::map<std::string, Window> windows_;
};

}  // namespace relay
