#pragma once
#include <cstdint>
#include <string>

namespace backend {

// Times travel as ISO-8601 UTC text ("2026-12-23T10:30:45Z") and are kept as milliseconds.
class IsoTime {
 public:
  static std::string format(int64_t ms);
  // Throws std::runtime_error for text that is not of that form.
  static int64_t parse(const std::string& text);
  static int64_t nowMs();
};

}  // namespace backend
