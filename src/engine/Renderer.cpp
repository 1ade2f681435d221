#include "Renderer.h"

#include <cstdlib>

namespace engine {

namespace {
std::string& assetDir() {
  static std::string dir = [] {
    if (const char* env = std::getenv("HEARTS_ASSETS")) return std::string(env);
#ifdef HEARTS_DEFAULT_ASSET_DIR
    return std::string(HEARTS_DEFAULT_ASSET_DIR);
#else
    return std::string("assets");
#endif
  }();
  return dir;
}
}  // namespace

std::string Renderer::assetPath(const std::string& relative) {
  if (relative.empty() || relative[0] == '/') return relative;
  return assetDir() + "/" + relative;
}

void Renderer::setAssetDir(std::string dir) { assetDir() = std::move(dir); }

}  // namespace engine
