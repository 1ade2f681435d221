/*
 * Resolves asset paths and keeps the stack of clip rectangles. The asset folder is picked on first
 * use, from the environment or a default, and can be replaced later. Each clip is narrowed to the
 * one below it when pushed, so the top one alone is in force.
 */
#include "Renderer.h"

#include <algorithm>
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

namespace engine {

void Renderer::pushClip(const Rect& screen) {
  Rect r = screen;
  if (const Rect* outer = clip()) {
    const float x0 = std::max(r.x, outer->x), y0 = std::max(r.y, outer->y);
    const float x1 = std::min(r.x + r.w, outer->x + outer->w), y1 = std::min(r.y + r.h, outer->y + outer->h);
    // Rectangles that do not overlap give size 0, not a negative one: spans 0 to 10 and 20 to 30
    // give x0 = 20, x1 = 10, width 0.
    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  clips_.push_back(r);
}

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace engine
