/*
 * Builds a complete PNG in memory and then writes it to disk in one go, so a failed compression
 * never touches the file. A first pass over the alpha values picks three or four channels; the
 * rows are then filtered, compressed together by zlib and wrapped in checksummed chunks. Failures
 * return false with a short reason in the error text.
 */
#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length field counts the data alone, while the checksum covers the four type letters as well.
// That is why start is taken after the length is written and the checksum runs over size + 4
// bytes.
void chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  put32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

}  // namespace

bool writePng(const std::string& path, const uint8_t* rgba, int width, int height, int pitch, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "empty picture";
    return false;
  }
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  const int channels = opaque ? 3 : 4;
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  // Each row filtered against the one above ("up"): the table's smooth felt then compresses well
  // at zlib's fastest level.
  std::vector<uint8_t> filtered((rowBytes + 1) * height);
  // The row above the first counts as zeros in PNG, so the first row is stored unchanged.
  std::vector<uint8_t> above(rowBytes, 0), current(rowBytes);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba + static_cast<size_t>(y) * pitch;
    if (opaque) {
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) current[x * 3 + c] = src[x * 4 + c];
    } else {
      std::copy(src, src + rowBytes, current.begin());
    }
    // Each filtered row has one extra byte in front for its filter type: 100 opaque pixels take
    // 301 bytes.
    uint8_t* out = filtered.data() + y * (rowBytes + 1);
    out[0] = 2;
    // The difference wraps modulo 256: 10 below 20 is stored as 246, and a reader gets 20 + 246 =
    // 266, which is 10 again.
    for (size_t i = 0; i < rowBytes; ++i) out[1 + i] = static_cast<uint8_t>(current[i] - above[i]);
    std::swap(above, current);
  }
  // The bound covers the worst case, so the buffer cannot prove too small. compress2 then lowers
  // packedSize to the real length, the one to use from there on.
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), Z_BEST_SPEED) !=
      Z_OK) {
    error = "compression failed";
    return false;
  }

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  file.reserve(file.size() + packedSize + 64);
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});  // 8 bits, RGB(A)
  chunk(file, "IHDR", header.data(), header.size());
  chunk(file, "IDAT", packed.data(), packedSize);
  chunk(file, "IEND", nullptr, 0);

  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) {
    error = "cannot open the file";
    return false;
  }
  if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size()) {
    error = "cannot write the file";
    return false;
  }
  // Closed by hand because buffered bytes may fail to reach the disk only now; release() keeps the
  // deleter from closing the file a second time.
  if (std::fclose(f.release()) != 0) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace engine
