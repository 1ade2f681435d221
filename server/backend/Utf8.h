#pragma once
#include <string>

namespace backend {

class Utf8 {
 public:
  // Characters (code points) of valid UTF-8 text; nlohmann's parser has already refused invalid text.
  static size_t length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
};

}  // namespace backend
