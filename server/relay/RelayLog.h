#pragma once
// The relay's log: one line per event on standard output, below the chosen level dropped. Lines name
// peers only by actor number and address; nothing a client sends (names, properties, call content)
// is ever written, so the log can be shared without handing out what identifies a player to others.
#include <cstdio>
#include <string>

namespace relay {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

bool parseLogLevel(const std::string& text, LogLevel& out);

class RelayLog {
 public:
  explicit RelayLog(LogLevel level = LogLevel::Info, std::FILE* out = stdout) : level_(level), out_(out) {}

  void setLevel(LogLevel level) { level_ = level; }
  bool enabled(LogLevel level) const { return level <= level_; }
  void write(LogLevel level, const std::string& line);
  // Lines that are asked for (start-up address, status) print whatever the level.
  void always(const std::string& line);

 private:
  void emit(const char* tag, const std::string& line);

  LogLevel level_;
  std::FILE* out_;
};

}  // namespace relay
