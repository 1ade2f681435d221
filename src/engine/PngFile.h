#pragma once
// Writes a screenshot as PNG. Screenshots are saved while the app waits (a cold start's
// `--screenshot` run is mostly this), so the file is compressed for speed rather than for size:
// libpng's defaults take ten times as long for a file a tenth smaller.
#include <cstdint>
#include <string>

namespace engine {

// `rgba` holds `height` rows of `width` RGBA pixels, `pitch` bytes apart. A picture with no
// transparent pixel is written as RGB, the same colours in three quarters of the data.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height, int pitch, std::string& error);

}  // namespace engine
