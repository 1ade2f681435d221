#include "SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Fonts.h"

namespace engine {

namespace {

constexpr size_t kTextCacheSize = 768;
constexpr int kCornerRadius = 64;

// A texture with a chain of halved copies: drawing a large picture small picks the copy nearest
// the drawn size, so the software renderer's nearest sampling does not shimmer.
class SdlTexture : public Texture {
 public:
  SdlTexture(int w, int h, std::vector<SDL_Texture*> levels) : Texture(w, h), levels_(std::move(levels)) {}
  ~SdlTexture() override {
    for (auto* t : levels_) SDL_DestroyTexture(t);
  }
  SDL_Texture* level(float drawnScale) const {
    size_t i = 0;
    while (i + 1 < levels_.size() && drawnScale <= 0.5f / (1 << i) * 1.15f) ++i;
    return levels_[i];
  }
  const std::vector<SDL_Texture*>& levels() const { return levels_; }

 private:
  std::vector<SDL_Texture*> levels_;
};

SDL_Surface* halve(SDL_Surface* src) {
  int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!dst) return nullptr;
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  auto* sp = static_cast<const uint8_t*>(src->pixels);
  auto* dp = static_cast<uint8_t*>(dst->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Alpha-weighted box filter: transparent texels must not darken the edges.
      int acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(src->w - 1, x * 2 + dx), sy = std::min(src->h - 1, y * 2 + dy);
          const uint8_t* p = sp + sy * src->pitch + sx * 4;
          acc[0] += p[0] * p[3];
          acc[1] += p[1] * p[3];
          acc[2] += p[2] * p[3];
          acc[3] += p[3];
        }
      uint8_t* q = dp + y * dst->pitch + x * 4;
      for (int c = 0; c < 3; ++c) q[c] = acc[3] ? static_cast<uint8_t>(acc[c] / acc[3]) : 0;
      q[3] = static_cast<uint8_t>(acc[3] / 4);
    }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
  return dst;
}

SDL_Color toSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createWindowed(SDL_Window* window) {
  auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
  r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r->renderer_) {
    std::fprintf(stderr, "hearts: no accelerated renderer (%s); drawing in software\n", SDL_GetError());
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    r->software_ = true;
  }
  if (!r->renderer_) {
    std::fprintf(stderr, "hearts: cannot draw into the window: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  r->makeCorner();
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
  auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
  r->target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->target_) return nullptr;
  r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
  r->software_ = true;
  if (!r->renderer_) {
    std::fprintf(stderr, "hearts: cannot create the software renderer: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  r->makeCorner();
  return r;
}

SdlRenderer::~SdlRenderer() {
  text_.clear();
  textures_.clear();
  corner_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
}

std::shared_ptr<Texture> SdlRenderer::fromSurface(SDL_Surface* surface, bool mipmaps) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  // Fully opaque pictures (the felt) are copied, not blended: blending is the software renderer's
  // dearest step.
  bool opaque = true;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h && opaque; ++y) {
    auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(rgba);
  std::vector<SDL_Texture*> levels;
  SDL_Surface* cur = rgba;
  while (cur) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, cur);
    if (t) {
      SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      levels.push_back(t);
    }
    SDL_Surface* next = (mipmaps && cur->w >= 32 && cur->h >= 32 && levels.size() < 4) ? halve(cur) : nullptr;
    SDL_FreeSurface(cur);
    cur = next;
  }
  if (levels.empty()) return nullptr;
  return std::make_shared<SdlTexture>(surface->w, surface->h, std::move(levels));
}

std::shared_ptr<Texture> SdlRenderer::loadTexture(const std::string& path) {
  std::string full = assetPath(path);
  auto it = textures_.find(full);
  if (it != textures_.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (SDL_Surface* s = IMG_Load(full.c_str())) {
    tex = fromSurface(s, true);
    SDL_FreeSurface(s);
  } else {
    std::fprintf(stderr, "hearts: picture %s not loaded: %s\n", full.c_str(), IMG_GetError());
  }
  textures_[full] = tex;  // failures are remembered too: one message per picture
  return tex;
}

std::shared_ptr<Texture> SdlRenderer::textureFromMemory(const std::string& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return nullptr;
  auto tex = fromSurface(s, true);
  SDL_FreeSurface(s);
  return tex;
}

std::shared_ptr<Texture> SdlRenderer::textTexture(const std::string& utf8, TextStyle style) {
  if (utf8.empty()) return nullptr;
  std::string key = std::to_string(style.size) + (style.bold ? "b|" : "r|") + utf8;
  auto it = text_.find(key);
  if (it != text_.end()) {
    textAge_.splice(textAge_.begin(), textAge_, it->second.age);
    return it->second.tex;
  }
  TTF_Font* font = Fonts::instance().font(style);
  if (!font) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  auto tex = fromSurface(s, false);
  SDL_FreeSurface(s);
  textAge_.push_front(key);
  text_[key] = {tex, textAge_.begin()};
  while (text_.size() > kTextCacheSize) {
    text_.erase(textAge_.back());
    textAge_.pop_back();
  }
  return tex;
}

void SdlRenderer::makeCorner() {
  // A quarter disc, anti-aliased, for nine-slice rounded panels.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kCornerRadius, kCornerRadius, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_LockSurface(s);
  for (int y = 0; y < kCornerRadius; ++y)
    for (int x = 0; x < kCornerRadius; ++x) {
      // Distance from the disc centre at the bottom-right corner of this quarter.
      float dx = kCornerRadius - (x + 0.5f), dy = kCornerRadius - (y + 0.5f);
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(kCornerRadius - d + 0.5f, 0.f, 1.f);
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  SDL_UnlockSurface(s);
  corner_ = fromSurface(s, false);
  SDL_FreeSurface(s);
}

void SdlRenderer::beginFrame(Color clear) {
  drawCalls_ = 0;
  SDL_Color c = toSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTexture(const Texture& tex, const Affine& world, const Rect& dst, Color tint, const Rect& src) {
  if (tint.a <= 0.002f || dst.w == 0 || dst.h == 0) return;
  const auto& st = static_cast<const SdlTexture&>(tex);
  Vec2 scale = world.scale();
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (sx < 1e-4f || sy < 1e-4f) return;
  float drawnW = dst.w * sx, drawnH = dst.h * sy;
  SDL_Texture* t = st.level(std::min(drawnW / tex.width(), drawnH / tex.height()));
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  SDL_Color c = toSdl(tint);
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  Vec2 center = world.apply({dst.x + dst.w / 2, dst.y + dst.h / 2});
  SDL_FRect d{center.x - drawnW / 2, center.y - drawnH / 2, drawnW, drawnH};
  SDL_Rect s{static_cast<int>(std::lround(src.x * tw)), static_cast<int>(std::lround(src.y * th)),
             std::max(1, static_cast<int>(std::lround(src.w * tw))),
             std::max(1, static_cast<int>(std::lround(src.h * th)))};
  double angle = world.rotationDegrees();
  if (std::fabs(angle) < 0.01 && scale.y > 0) {
    SDL_RenderCopyF(renderer_, t, &s, &d);
  } else {
    // Turned pictures go through triangles: the software renderer rotates a copy of the whole
    // texture for every turned blit, while triangles map the texels straight onto the screen.
    Vec2 p0 = world.apply({dst.x, dst.y}), p1 = world.apply({dst.x + dst.w, dst.y});
    Vec2 p2 = world.apply({dst.x + dst.w, dst.y + dst.h}), p3 = world.apply({dst.x, dst.y + dst.h});
    float u0 = src.x, v0 = src.y, u1 = src.x + src.w, v1 = src.y + src.h;
    // Geometry takes its tint from the vertices, not from the texture's colour mod.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Vertex v[4] = {{{p0.x, p0.y}, c, {u0, v0}},
                       {{p1.x, p1.y}, c, {u1, v0}},
                       {{p2.x, p2.y}, c, {u1, v1}},
                       {{p3.x, p3.y}, c, {u0, v1}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
  }
  ++drawCalls_;
}

void SdlRenderer::drawRoundedRect(const Affine& world, const Rect& dst, float radius, Color color) {
  if (color.a <= 0.002f) return;
  // Panels are drawn axis-aligned at their transformed bounds: interface panels do not rotate.
  Vec2 p0 = world.apply(dst.min()), p1 = world.apply({dst.x + dst.w, dst.y + dst.h});
  float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x), y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
  float r = std::min({radius * std::fabs(world.scale().x), (x1 - x0) / 2, (y1 - y0) / 2});
  SDL_Color c = toSdl(color);
  if (r < 0.5f) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect f{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(renderer_, &f);
    ++drawCalls_;
    return;
  }
  auto* corner = static_cast<SdlTexture*>(corner_.get())->levels()[0];
  SDL_SetTextureColorMod(corner, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(corner, c.a);
  SDL_FRect tl{x0, y0, r, r}, tr{x1 - r, y0, r, r}, bl{x0, y1 - r, r, r}, br{x1 - r, y1 - r, r, r};
  SDL_RenderCopyExF(renderer_, corner, nullptr, &tl, 0, nullptr, SDL_FLIP_NONE);
  SDL_RenderCopyExF(renderer_, corner, nullptr, &tr, 0, nullptr, SDL_FLIP_HORIZONTAL);
  SDL_RenderCopyExF(renderer_, corner, nullptr, &bl, 0, nullptr, SDL_FLIP_VERTICAL);
  SDL_RenderCopyExF(renderer_, corner, nullptr, &br, 0, nullptr,
                    static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_FRect mid{x0 + r, y0, x1 - x0 - 2 * r, y1 - y0};
  SDL_FRect left{x0, y0 + r, r, y1 - y0 - 2 * r}, right{x1 - r, y0 + r, r, y1 - y0 - 2 * r};
  SDL_RenderFillRectF(renderer_, &mid);
  SDL_RenderFillRectF(renderer_, &left);
  SDL_RenderFillRectF(renderer_, &right);
  drawCalls_ += 7;
}

void SdlRenderer::drawRadial(const Texture& tex, const Affine& world, const Rect& dst, float fraction, Color tint) {
  fraction = std::clamp(fraction, 0.f, 1.f);
  if (fraction <= 0 || tint.a <= 0.002f) return;
  const auto& st = static_cast<const SdlTexture&>(tex);
  SDL_Texture* t = st.levels()[0];
  SDL_Color c = toSdl(tint);
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  const int segments = std::max(1, static_cast<int>(std::ceil(64 * fraction)));
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  auto vertex = [&](float u, float v) {
    Vec2 p = world.apply({dst.x + u * dst.w, dst.y + v * dst.h});
    verts.push_back({{p.x, p.y}, c, {u, v}});
  };
  vertex(0.5f, 0.5f);
  for (int i = 0; i <= segments; ++i) {
    float a = fraction * 6.2831853f * i / segments;
    // A square's edge, not a circle: the fill must cover the texture's corners as well.
    float dx = std::sin(a), dy = -std::cos(a);
    float m = std::max(std::fabs(dx), std::fabs(dy));
    vertex(0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m);
    if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
  }
  SDL_RenderGeometry(renderer_, t, verts.data(), static_cast<int>(verts.size()), idx.data(),
                     static_cast<int>(idx.size()));
  ++drawCalls_;
}

void SdlRenderer::endFrame() {
  if (!target_) SDL_RenderPresent(renderer_);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  Vec2 size = outputSize();
  int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) return false;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "hearts: screenshot %s not saved: %s\n", path.c_str(), SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

Vec2 SdlRenderer::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
