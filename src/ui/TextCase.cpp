/*
 * Works byte by byte on UTF-8, changing ASCII letters and two-byte sequences led by 0xC3 and
 * copying all other bytes as they are.
 */
#include "ui/TextCase.h"

namespace hearts {

std::string toUpperText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      // U+00E0..U+00FE map to U+00C0..U+00DE, except the division sign U+00F7.
      auto d = static_cast<unsigned char>(s[i + 1]);
      out += static_cast<char>(c);
      // é is C3 A9; A9 less 20 is 89, giving É.
      out += static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace hearts
