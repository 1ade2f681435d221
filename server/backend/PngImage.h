#pragma once
#include <cstdint>
#include <string>

namespace backend {

// A small picture for test identities: a coloured disc on a light ground, encoded as PNG.
class PngImage {
 public:
  static std::string avatar(int width, int height, uint32_t rgb);
};

}  // namespace backend
