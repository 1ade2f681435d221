/*
 * Draws a filled disc on a light grey ground as raw RGB rows and wraps it as a PNG. The rows are
 * deflated in one go with zlib, then the header, data and end chunks follow the signature in the
 * order the format demands.
 */
#include "PngImage.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace backend {

namespace {

void put32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so those two are joined first.
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::string PngImage::avatar(int width, int height, uint32_t rgb) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  const double cx = width / 2.0, cy = height / 2.0, r = 0.42 * (width < height ? width : height);
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) {
      // Distances are measured from pixel centres: at width 4, cx is 2, so column 0 gives dx =
      // -1.5 and column 3 gives 1.5, which keeps the disc symmetric.
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      bool inside = dx * dx + dy * dy <= r * r;
      uint32_t c = inside ? rgb : 0xEEEEEE;
      raw += static_cast<char>(c >> 16);
      raw += static_cast<char>(c >> 8);
      raw += static_cast<char>(c);
    }
  }
  uLongf size = compressBound(raw.size());
  std::string z(size, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
  z.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

}  // namespace backend
