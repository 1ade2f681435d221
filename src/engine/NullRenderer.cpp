/*
 * Hands out textures that carry just a width and a height, so layout code can run without decoding
 * a pixel. Picture sizes come from the first 24 bytes of a PNG, in a file or in memory, and text
 * sizes from the font measurer. File textures are cached by resolved path; the other two kinds are
 * built afresh on each call.
 */
#include "NullRenderer.h"

#include <cstdio>
#include <fstream>

#include "engine/Fonts.h"

namespace engine {

namespace {
class SizedTexture : public Texture {
 public:
  SizedTexture(int w, int h) : Texture(w, h) {}
};

bool pngHeaderSize(const unsigned char* head, int& w, int& h) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (head[i] != sig[i]) return false;
  // PNG numbers are big-endian: bytes 00 00 05 00 give 5 << 8 = 1280. A size with its top bit set
  // comes out negative and fails the check at the end.
  auto be = [&](int o) { return (head[o] << 24) | (head[o + 1] << 16) | (head[o + 2] << 8) | head[o + 3]; };
  w = be(16);
  h = be(20);
  return w > 0 && h > 0;
}

bool pngSize(const std::string& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return pngHeaderSize(head, w, h);
}
}  // namespace

std::shared_ptr<Texture> NullRenderer::loadTexture(const std::string& path) {
  std::string full = assetPath(path);
  auto it = textures_.find(full);
  if (it != textures_.end()) return it->second;
  int w = 0, h = 0;
  std::shared_ptr<Texture> tex;
  if (pngSize(full, w, h))
    tex = std::make_shared<SizedTexture>(w, h);
  else
    std::fprintf(stderr, "hearts: picture %s not loaded: missing or not a PNG\n", full.c_str());
  // A failure is cached too, as a null pointer, so a bad picture is reported once and not on each
  // request.
  textures_[full] = tex;
  return tex;
}

std::shared_ptr<Texture> NullRenderer::textureFromMemory(const std::string& bytes) {
  int w = 0, h = 0;
  // The length is checked first because the header reader goes up to byte 23.
  if (bytes.size() < 24 || !pngHeaderSize(reinterpret_cast<const unsigned char*>(bytes.data()), w, h)) return nullptr;
  return std::make_shared<SizedTexture>(w, h);
}

std::shared_ptr<Texture> NullRenderer::textTexture(const std::string& utf8, TextStyle style) {
  if (utf8.empty()) return nullptr;
  Vec2 s = Fonts::instance().measure(utf8, style);
  return std::make_shared<SizedTexture>(static_cast<int>(s.x), static_cast<int>(s.y));
}

}  // namespace engine
