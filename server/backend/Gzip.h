#pragma once
#include <optional>
#include <string>

namespace backend {

// gzip for answers to clients that accept it (the game's HTTP client does).
class Gzip {
 public:
  // nullopt when zlib fails, which leaves the answer uncompressed.
  static std::optional<std::string> compress(const std::string& data);
  // Whether an Accept-Encoding header admits gzip (a "gzip;q=0" refuses it).
  static bool accepted(const std::string& acceptEncoding);
  // Whether a body of this type and size is worth compressing: text and JSON, not tiny ones.
  static bool worthIt(const std::string& contentType, size_t size);
};

}  // namespace backend
