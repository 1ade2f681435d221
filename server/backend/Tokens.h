#pragma once
// Randomness and hashing for identifiers and secrets; all from OpenSSL's CSPRNG.
#include <string>

namespace backend {

class Tokens {
 public:
  static std::string randomHex(size_t bytes, bool upper = false);
  // Session tickets are kept only as this hash, so a copy of the store does not hand out sessions.
  static std::string sha256Hex(const std::string& text);
  static bool constantTimeEquals(const std::string& a, const std::string& b);
};

}  // namespace backend
