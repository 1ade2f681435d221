#pragma once
// The rule a typed guest name goes through before it is stored: outer white space trimmed, every
// run of white space made one space, and anything but ASCII letters, digits and spaces dropped.
#include <string>

namespace hearts {

class GuestName {
 public:
  static constexpr size_t kMinLength = 3;
  static std::string Clean(const std::string& typed);
  static bool Acceptable(const std::string& cleaned) { return cleaned.size() >= kMinLength; }
};

}  // namespace hearts
