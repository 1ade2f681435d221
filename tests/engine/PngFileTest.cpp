#include "engine/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace engine;

namespace {

std::vector<uint8_t> pattern(int w, int h, bool opaque) {
  std::vector<uint8_t> px(w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(y * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + y);
      p[1] = static_cast<uint8_t>(y * 13 - x);
      p[2] = static_cast<uint8_t>((x ^ y) * 3);
      p[3] = opaque ? 255 : static_cast<uint8_t>(x * 5 + y * 11);
    }
  return px;
}

// What any PNG reader makes of the file, as RGBA.
std::vector<uint8_t> readBack(const std::string& file, int& w, int& h) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  w = s->w;
  h = s->h;
  std::vector<uint8_t> px(w * h * 4);
  for (int y = 0; y < h; ++y) std::memcpy(&px[y * w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch, w * 4);
  SDL_FreeSurface(s);
  return px;
}

}  // namespace

// Screenshots are compared pixel by pixel elsewhere: every pixel must come back as it went in,
// through the row filter, with rows padded in memory, opaque (written as RGB) or not.
TEST(PngFile, EveryPixelComesBackAsWritten) {
  const int w = 61, h = 37, pitch = w * 4 + 12;
  for (bool opaque : {true, false}) {
    std::vector<uint8_t> px = pattern(w, h, opaque), padded(pitch * h, 0xab);
    for (int y = 0; y < h; ++y) std::memcpy(&padded[y * pitch], &px[y * w * 4], w * 4);
    auto file = (std::filesystem::temp_directory_path() / "hearts-png-file-test.png").string();
    std::string error;
    ASSERT_TRUE(writePng(file, padded.data(), w, h, pitch, error)) << error;
    int rw = 0, rh = 0;
    std::vector<uint8_t> back = readBack(file, rw, rh);
    std::filesystem::remove(file);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    EXPECT_EQ(back, px) << (opaque ? "opaque" : "translucent");
  }
}

TEST(PngFile, AFileThatCannotBeWrittenIsAnError) {
  std::vector<uint8_t> px = pattern(4, 4, true);
  std::string error;
  EXPECT_FALSE(writePng("/nonexistent-dir/x.png", px.data(), 4, 4, 16, error));
  EXPECT_FALSE(error.empty());
}
