#include "SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Fonts.h"
#include "engine/PngFile.h"

namespace engine {

namespace {

constexpr size_t kTextCacheSize = 768;
constexpr int kCornerRadius = 64;
// Prepared pictures kept, the least recently drawn dropped first.
constexpr size_t kPreparedBytes = 48u << 20;
constexpr size_t kSeenLimit = 4096;
// A prepared picture larger than this is not worth its memory (a full-screen shade is within it).
constexpr int kPreparedMaxPixels = 2048 * 1024;
// A prepared picture whose opaque middle is at least this many pixels copies that middle without
// blending (SDL's blend costs several times a copy, even where the picture is opaque).
constexpr int kSolidMinPixels = 1024;
// How far off level or plumb, in pixels, a picture's top edge may be and still lie square on the
// pixels (the sine of a quarter turn is not quite 0 in floating point).
constexpr float kSquareEpsilon = 1e-3f;

// A texture with a chain of halved copies: drawing a large picture small picks the copy nearest
// the drawn size, so the software renderer's nearest sampling does not shimmer.
class SdlTexture : public Texture {
 public:
  SdlTexture(int w, int h, std::vector<SDL_Texture*> levels)
      : Texture(w, h), levels_(std::move(levels)), id_(++lastId()) {}
  ~SdlTexture() override {
    for (auto* t : levels_) SDL_DestroyTexture(t);
  }
  SDL_Texture* level(float drawnScale) const {
    size_t i = 0;
    while (i + 1 < levels_.size() && drawnScale <= 0.5f / (1 << i) * 1.15f) ++i;
    return levels_[i];
  }
  const std::vector<SDL_Texture*>& levels() const { return levels_; }
  // Never reused, unlike the address of a texture that is gone: prepared pictures are keyed by it.
  uint64_t id() const { return id_; }

 private:
  static uint64_t& lastId() {
    static uint64_t id = 0;
    return id;
  }
  std::vector<SDL_Texture*> levels_;
  uint64_t id_;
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

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
constexpr SDL_Color kWhite{255, 255, 255, 255};

uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
uint32_t packed(SDL_Color c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24; }

// Back from the blend onto a clear picture (colour times alpha) to the colour itself, so the
// prepared picture blends onto the table as the original draw did.
void unpremultiply(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x, p += 4) {
      unsigned a = p[3];
      if (a == 255) continue;
      if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
  }
}

}  // namespace

// One draw as the plain paths ask SDL for it. The fast paths hand the very same request to SDL
// once, into a clear picture, and keep the result.
struct SdlRenderer::Op {
  enum class Kind : uint8_t { Copy, CopyEx, Geometry, Fill };
  Kind kind = Kind::Copy;
  SDL_Texture* tex = nullptr;
  uint64_t texId = 0;  // with `level`: which picture, for the prepared pictures' keys
  uint32_t level = 0;
  SDL_Color mod = kWhite;
  SDL_Rect src{};   // Copy, CopyEx
  SDL_FRect dst{};  // Copy, CopyEx, Fill (in the colour `mod`)
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Vertex v[4]{};  // Geometry, two triangles 0-1-2 and 0-2-3

  struct Bounds {
    float x0, y0, x1, y1;
  };
  // The box the draw's corners span, before SDL rounds them to pixels.
  Bounds bounds() const {
    if (kind != Kind::Geometry) return {dst.x, dst.y, dst.x + dst.w, dst.y + dst.h};
    Bounds b{v[0].position.x, v[0].position.y, v[0].position.x, v[0].position.y};
    for (const auto& p : v) {
      b.x0 = std::min(b.x0, p.position.x);
      b.x1 = std::max(b.x1, p.position.x);
      b.y0 = std::min(b.y0, p.position.y);
      b.y1 = std::max(b.y1, p.position.y);
    }
    return b;
  }
};

struct SdlRenderer::Cmd {
  enum class Kind : uint8_t { Direct, Prepared, Radial };
  Kind kind = Kind::Direct;
  Op op;                                                            // Direct; Radial: its texture
  SDL_Texture* tex = nullptr;                                       // Prepared
  SDL_Texture* solid = nullptr;                                     // Prepared: its opaque middle, copied unblended
  SDL_Rect opaque{0, 0, 0, 0};                                      // Prepared: that middle, in the picture
  SDL_Rect box{0, 0, 0, 0};                                         // the pixels it may draw on
  SDL_Rect cover{0, 0, 0, 0};                                       // the pixels it paints over whatever lies beneath
  size_t first = 0, count = 0;                                      // its parts that show, in pieces_
  size_t vertFirst = 0, vertCount = 0, idxFirst = 0, idxCount = 0;  // Radial
};

size_t SdlRenderer::KeyHash::operator()(const Key& k) const {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t w : k.words) h = (h ^ w) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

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
  r->init();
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
  r->init();
  return r;
}

void SdlRenderer::init() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  // Only where SDL draws in software: a window may fall back to it without asking for it.
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) software_ = true;
  makeCorner();
}

void SdlRenderer::setFastPaths(bool on) {
  flush();
  fast_ = on;
  if (!on) dropPrepared();
}

SDL_Renderer* SdlRenderer::sdl() {
  flush();
  return renderer_;
}

void SdlRenderer::dropPrepared() {
  for (auto& [key, p] : prepared_) {
    SDL_DestroyTexture(p.tex);
    if (p.solid) SDL_DestroyTexture(p.solid);
  }
  prepared_.clear();
  preparedAge_.clear();
  preparedBytes_ = 0;
  seen_.clear();
  for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
  retired_.clear();
}

SdlRenderer::~SdlRenderer() {
  cmds_.clear();
  retiredText_.clear();
  dropPrepared();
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
    auto old = text_.find(textAge_.back());
    // A draw of this frame kept for its end may still name it.
    if (!cmds_.empty()) retiredText_.push_back(std::move(old->second.tex));
    text_.erase(old);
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
  // Whatever a frame left unfinished lands before this one's clear, as it did when drawn at once.
  clearIfDue(nullptr);
  flush();
  drawCalls_ = 0;
  preparedDraws_ = 0;
  preparedSlantedDraws_ = 0;
  SDL_Color c = toSdl(clear);
  clear_[0] = c.r;
  clear_[1] = c.g;
  clear_[2] = c.b;
  clear_[3] = c.a;
  // Prepared pictures are laid 1:1 on the output's pixels: not under a logical scale or a
  // letterboxed viewport.
  fastNow_ = false;
  if (fast_ && software_) {
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect vp{};
    SDL_RenderGetViewport(renderer_, &vp);
    fastNow_ = sx == 1.f && sy == 1.f && vp.x == 0 && vp.y == 0;
  }
  clearDue_ = true;
  if (!fastNow_) clearIfDue(nullptr);
}

void SdlRenderer::clearIfDue(const Op* first) {
  if (!clearDue_) return;
  clearDue_ = false;
  if (first && first->kind == Op::Kind::Copy && sameColor(first->mod, kWhite)) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(first->tex, &mode);
    Vec2 out = outputSize();
    const SDL_FRect& d = first->dst;
    // SDL truncates the rectangle to whole pixels; an opaque copy over all of them leaves nothing
    // of the clear to see.
    if (mode == SDL_BLENDMODE_NONE && d.x > -1 && d.y > -1 && static_cast<int>(d.x) == 0 &&
        static_cast<int>(d.y) == 0 && static_cast<int>(d.w) >= out.x && static_cast<int>(d.h) >= out.y)
      return;
  }
  SDL_SetRenderDrawColor(renderer_, clear_[0], clear_[1], clear_[2], clear_[3]);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::issue(const Op& op, int dx, int dy) {
  switch (op.kind) {
    case Op::Kind::Fill: {
      SDL_SetRenderDrawColor(renderer_, op.mod.r, op.mod.g, op.mod.b, op.mod.a);
      SDL_FRect d{op.dst.x - dx, op.dst.y - dy, op.dst.w, op.dst.h};
      SDL_RenderFillRectF(renderer_, &d);
      break;
    }
    case Op::Kind::Copy: {
      SDL_SetTextureColorMod(op.tex, op.mod.r, op.mod.g, op.mod.b);
      SDL_SetTextureAlphaMod(op.tex, op.mod.a);
      SDL_FRect d{op.dst.x - dx, op.dst.y - dy, op.dst.w, op.dst.h};
      SDL_RenderCopyF(renderer_, op.tex, &op.src, &d);
      break;
    }
    case Op::Kind::CopyEx: {
      SDL_SetTextureColorMod(op.tex, op.mod.r, op.mod.g, op.mod.b);
      SDL_SetTextureAlphaMod(op.tex, op.mod.a);
      SDL_FRect d{op.dst.x - dx, op.dst.y - dy, op.dst.w, op.dst.h};
      SDL_RenderCopyExF(renderer_, op.tex, &op.src, &d, 0, nullptr, op.flip);
      break;
    }
    case Op::Kind::Geometry: {
      // Geometry takes its tint from the vertices, not from the texture's colour mod.
      SDL_SetTextureColorMod(op.tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(op.tex, 255);
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) {
        v[i] = op.v[i];
        v[i].position.x -= dx;
        v[i].position.y -= dy;
      }
      static const int idx[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer_, op.tex, v, 4, idx, 6);
      break;
    }
  }
}

bool SdlRenderer::cutToClip(const Op& op, const Rect& c, Op& out) {
  const Op::Bounds b = op.bounds();
  const float cx1 = c.x + c.w, cy1 = c.y + c.h;
  if (b.x1 <= c.x || b.x0 >= cx1 || b.y1 <= c.y || b.y0 >= cy1) return false;
  out = op;
  if ((b.x0 >= c.x && b.y0 >= c.y && b.x1 <= cx1 && b.y1 <= cy1) || op.kind == Op::Kind::Geometry) return true;
  if (op.kind == Op::Kind::Fill) {
    const float x0 = std::max(b.x0, c.x), y0 = std::max(b.y0, c.y);
    out.dst = {x0, y0, std::min(b.x1, cx1) - x0, std::min(b.y1, cy1) - y0};
    return true;
  }
  // Whole texels are cut, and the box shrinks by exactly what they covered: the picture keeps its
  // scale, so the part that shows samples the same texels as the whole one. The far side goes
  // where the copy is mirrored.
  const float fx = op.src.w / op.dst.w, fy = op.src.h / op.dst.h;
  auto texels = [](float pixels, float perPixel) {
    return std::max(0, static_cast<int>(std::ceil(pixels * perPixel - 1e-3f)));
  };
  int left = texels(c.x - b.x0, fx), right = texels(b.x1 - cx1, fx);
  int top = texels(c.y - b.y0, fy), bottom = texels(b.y1 - cy1, fy);
  const int keptW = op.src.w - left - right, keptH = op.src.h - top - bottom;
  if (keptW <= 0 || keptH <= 0) return false;
  out.dst = {b.x0 + left / fx, b.y0 + top / fy, keptW / fx, keptH / fy};
  if (op.flip & SDL_FLIP_HORIZONTAL) std::swap(left, right);
  if (op.flip & SDL_FLIP_VERTICAL) std::swap(top, bottom);
  out.src = {op.src.x + left, op.src.y + top, keptW, keptH};
  return true;
}

void SdlRenderer::draw(const Op& given, bool prepare) {
  Op cut;
  if (const Rect* c = clip()) {
    if (!cutToClip(given, *c, cut)) return;
  }
  const Op& op = clip() ? cut : given;
  clearIfDue(&op);
  if (!fastNow_) {
    issue(op, 0, 0);
    return;
  }
  if (!prepare) {
    record(op);
    return;
  }
  // The pixels the draw can touch. SDL truncates positions to whole pixels, which moves a draw by
  // whole pixels exactly when every position is at least 0: elsewhere it draws the plain way.
  auto [x0, y0, x1, y1] = op.bounds();
  if (!(x0 >= 0 && y0 >= 0) || x1 > 1e6f || y1 > 1e6f) {
    record(op);
    return;
  }
  int ox = static_cast<int>(x0), oy = static_cast<int>(y0);
  int w = static_cast<int>(std::ceil(x1)) - ox + 1, h = static_cast<int>(std::ceil(y1)) - oy + 1;
  if (w <= 0 || h <= 0 || int64_t(w) * h > kPreparedMaxPixels) {
    record(op);
    return;
  }
  // The key is the draw moved to the picture's corner: the same request there gives the same
  // pixels wherever it lies on the screen.
  Key key;
  size_t n = 0;
  auto put = [&](uint32_t word) { key.words[n++] = word; };
  put(static_cast<uint32_t>(op.kind) | uint32_t(op.flip) << 8);
  put(static_cast<uint32_t>(op.texId));
  put(static_cast<uint32_t>(op.texId >> 32));
  put(op.level);
  put(packed(op.mod));
  put(static_cast<uint32_t>(w));
  put(static_cast<uint32_t>(h));
  if (op.kind == Op::Kind::Geometry) {
    for (const auto& v : op.v) {
      put(bits(v.position.x - ox));
      put(bits(v.position.y - oy));
      put(packed(v.color));
      put(bits(v.tex_coord.x));
      put(bits(v.tex_coord.y));
    }
  } else {
    put(static_cast<uint32_t>(op.src.x));
    put(static_cast<uint32_t>(op.src.y));
    put(static_cast<uint32_t>(op.src.w));
    put(static_cast<uint32_t>(op.src.h));
    if (op.kind == Op::Kind::Copy || op.kind == Op::Kind::Fill) {
      // A plain copy or fill lands on whole pixels: only its truncated size tells one from another.
      put(static_cast<uint32_t>(static_cast<int>(op.dst.w)));
      put(static_cast<uint32_t>(static_cast<int>(op.dst.h)));
    } else {
      put(bits(op.dst.x - ox));
      put(bits(op.dst.y - oy));
      put(bits(op.dst.w));
      put(bits(op.dst.h));
    }
  }
  const Prepared* p = nullptr;
  if (auto it = prepared_.find(key); it != prepared_.end()) {
    preparedAge_.splice(preparedAge_.begin(), preparedAge_, it->second.age);
    p = &it->second;
  } else if (seen_.count(key)) {
    Prepared made = this->prepare(op, ox, oy, w, h);
    if (made.tex) {
      seen_.erase(key);
      preparedAge_.push_front(key);
      made.age = preparedAge_.begin();
      preparedBytes_ += made.bytes;
      p = &(prepared_[key] = made);
      while (preparedBytes_ > kPreparedBytes && preparedAge_.size() > 1) {
        auto old = prepared_.find(preparedAge_.back());
        preparedBytes_ -= old->second.bytes;
        // Draws of this frame may still name it: it goes when the frame is drawn.
        retired_.push_back(old->second.tex);
        if (old->second.solid) retired_.push_back(old->second.solid);
        prepared_.erase(old);
        preparedAge_.pop_back();
      }
    }
  } else {
    if (seen_.size() >= kSeenLimit) seen_.clear();
    seen_.insert(key);
  }
  if (!p) {
    record(op);
    return;
  }
  ++preparedDraws_;
  if (op.kind == Op::Kind::Geometry) {
    auto dx = op.v[1].position.x - op.v[0].position.x, dy = op.v[1].position.y - op.v[0].position.y;
    if (std::fabs(dx) > kSquareEpsilon && std::fabs(dy) > kSquareEpsilon) ++preparedSlantedDraws_;
  }
  Cmd cmd;
  cmd.kind = Cmd::Kind::Prepared;
  cmd.tex = p->tex;
  cmd.solid = p->solid;
  cmd.box = {ox, oy, w, h};
  if (p->solid) {
    cmd.opaque = p->opaque;
    cmd.cover = {ox + p->opaque.x, oy + p->opaque.y, p->opaque.w, p->opaque.h};
  }
  cmds_.push_back(cmd);
}

namespace {

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// `r` less `hole`, as up to four rectangles appended to `out`.
void subtract(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
  SDL_Rect in = intersect(r, hole);
  if (empty(in)) {
    out.push_back(r);
    return;
  }
  if (in.y > r.y) out.push_back({r.x, r.y, r.w, in.y - r.y});
  if (in.y + in.h < r.y + r.h) out.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
  if (in.x > r.x) out.push_back({r.x, in.y, in.x - r.x, in.h});
  if (in.x + in.w < r.x + r.w) out.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
}

// The whole pixels SDL's software renderer fills for a rectangle that starts at 0 or beyond.
SDL_Rect filled(const SDL_FRect& f) {
  return {static_cast<int>(f.x), static_cast<int>(f.y), std::max(static_cast<int>(f.w), 1),
          std::max(static_cast<int>(f.h), 1)};
}

}  // namespace

void SdlRenderer::record(const Op& op) {
  Cmd cmd;
  cmd.kind = Cmd::Kind::Direct;
  cmd.op = op;
  // Where it may draw (a pixel to spare around it), and where it certainly paints over.
  Vec2 out = outputSize();
  cmd.box = {0, 0, static_cast<int>(out.x), static_cast<int>(out.y)};
  if (op.kind == Op::Kind::Fill || op.kind == Op::Kind::Copy) {
    if (op.dst.x >= 0 && op.dst.y >= 0) {
      SDL_Rect whole = filled(op.dst);
      if (op.kind == Op::Kind::Copy) whole.w = static_cast<int>(op.dst.w), whole.h = static_cast<int>(op.dst.h);
      cmd.box = whole;
      SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
      if (op.tex) SDL_GetTextureBlendMode(op.tex, &mode);
      bool opaque =
          op.kind == Op::Kind::Fill ? op.mod.a == 255 : mode == SDL_BLENDMODE_NONE && sameColor(op.mod, kWhite);
      if (opaque) cmd.cover = whole;
    }
  } else {
    auto [x0, y0, x1, y1] = op.bounds();
    if (std::fabs(x0) < 1e6f && std::fabs(y0) < 1e6f && std::fabs(x1) < 1e6f && std::fabs(y1) < 1e6f) {
      int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
      cmd.box = {bx, by, static_cast<int>(std::ceil(x1)) + 2 - bx, static_cast<int>(std::ceil(y1)) + 2 - by};
    }
  }
  cmds_.push_back(cmd);
}

void SdlRenderer::recordRadial(SDL_Texture* tex, std::vector<SDL_Vertex> verts, std::vector<int> idx) {
  Cmd cmd;
  cmd.kind = Cmd::Kind::Radial;
  cmd.op.tex = tex;
  cmd.vertFirst = radialVerts_.size();
  cmd.vertCount = verts.size();
  cmd.idxFirst = radialIdx_.size();
  cmd.idxCount = idx.size();
  radialVerts_.insert(radialVerts_.end(), verts.begin(), verts.end());
  radialIdx_.insert(radialIdx_.end(), idx.begin(), idx.end());
  Vec2 out = outputSize();
  cmd.box = {0, 0, static_cast<int>(out.x), static_cast<int>(out.y)};
  cmds_.push_back(cmd);
}

void SdlRenderer::flush() {
  constexpr size_t kMaxPieces = 64;
  // From the last draw back: what each draw shows once every later opaque picture covers its
  // part. What is covered would be painted over pixel for pixel, so it is not drawn at all.
  occluders_.clear();
  pieces_.clear();
  std::vector<SDL_Rect> now, next, over;
  for (size_t i = cmds_.size(); i-- > 0;) {
    Cmd& c = cmds_[i];
    now.assign(1, c.box);
    over.clear();
    for (const SDL_Rect& hole : occluders_)
      if (!empty(intersect(hole, c.box))) over.push_back(hole);
    // The largest first: a panel hides a draw in one cut that a row of small ones splinters.
    std::sort(over.begin(), over.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return int64_t(a.w) * a.h > int64_t(b.w) * b.h; });
    for (const SDL_Rect& hole : over) {
      next.clear();
      for (const SDL_Rect& r : now) subtract(r, hole, next);
      now.swap(next);
      if (now.empty() || now.size() > kMaxPieces) break;
    }
    c.first = pieces_.size();
    c.count = now.size();
    pieces_.insert(pieces_.end(), now.begin(), now.end());
    if (c.kind != Cmd::Kind::Radial && !empty(c.cover)) occluders_.push_back(c.cover);
  }
  for (const Cmd& c : cmds_) {
    if (c.count == 0) continue;
    const SDL_Rect* piece = &pieces_[c.first];
    switch (c.kind) {
      case Cmd::Kind::Prepared: {
        const SDL_Rect& o = c.opaque;
        const int w = c.box.w, h = c.box.h;
        // The opaque middle copied unblended, the four bands around it blended.
        SDL_Rect parts[5] = {{o.x, o.y, o.w, o.h},
                             {0, 0, w, o.y},
                             {0, o.y + o.h, w, h - o.y - o.h},
                             {0, o.y, o.x, o.h},
                             {o.x + o.w, o.y, w - o.x - o.w, o.h}};
        if (!c.solid) parts[1] = {0, 0, w, h};
        for (size_t k = 0; k < c.count; ++k)
          for (int part = c.solid ? 0 : 1; part < (c.solid ? 5 : 2); ++part) {
            SDL_Rect on{c.box.x + parts[part].x, c.box.y + parts[part].y, parts[part].w, parts[part].h};
            SDL_Rect d = intersect(on, piece[k]);
            if (empty(d)) continue;
            SDL_Rect src{d.x - c.box.x, d.y - c.box.y, d.w, d.h};
            SDL_RenderCopy(renderer_, part == 0 ? c.solid : c.tex, &src, &d);
          }
        break;
      }
      case Cmd::Kind::Direct:
        if (c.op.kind == Op::Kind::Fill && c.op.dst.x >= 0 && c.op.dst.y >= 0) {
          // An opaque fill blended gives the very pixels a plain fill writes, at a fraction of the
          // cost; cut to what shows, a fill paints the same pixels.
          SDL_SetRenderDrawColor(renderer_, c.op.mod.r, c.op.mod.g, c.op.mod.b, c.op.mod.a);
          if (c.op.mod.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
          SDL_Rect whole = filled(c.op.dst);
          for (size_t k = 0; k < c.count; ++k) {
            SDL_Rect d = intersect(whole, piece[k]);
            if (!empty(d)) SDL_RenderFillRect(renderer_, &d);
          }
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        } else if (c.op.kind == Op::Kind::Copy && c.op.dst.x >= 0 && c.op.dst.y >= 0 &&
                   static_cast<int>(c.op.dst.w) == c.op.src.w && static_cast<int>(c.op.dst.h) == c.op.src.h) {
          // A copy at the picture's own size, cut to what shows, copies the same pixels.
          SDL_SetTextureColorMod(c.op.tex, c.op.mod.r, c.op.mod.g, c.op.mod.b);
          SDL_SetTextureAlphaMod(c.op.tex, c.op.mod.a);
          for (size_t k = 0; k < c.count; ++k) {
            SDL_Rect d = intersect(c.box, piece[k]);
            if (empty(d)) continue;
            SDL_Rect src{c.op.src.x + d.x - c.box.x, c.op.src.y + d.y - c.box.y, d.w, d.h};
            SDL_RenderCopy(renderer_, c.op.tex, &src, &d);
          }
        } else {
          issue(c.op, 0, 0);
        }
        break;
      case Cmd::Kind::Radial:
        SDL_SetTextureColorMod(c.op.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.op.tex, 255);
        SDL_RenderGeometry(renderer_, c.op.tex, radialVerts_.data() + c.vertFirst, static_cast<int>(c.vertCount),
                           radialIdx_.data() + c.idxFirst, static_cast<int>(c.idxCount));
        break;
    }
  }
  cmds_.clear();
  radialVerts_.clear();
  radialIdx_.clear();
  for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
  retired_.clear();
  retiredText_.clear();
}

namespace {
// The largest opaque rectangle through the middle row's opaque run: for the rounded, edged
// pictures of the table it holds nearly all of their opaque pixels.
SDL_Rect opaqueMiddle(const SDL_Surface* s) {
  auto alpha = [s](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
  int my = s->h / 2, mx = s->w / 2;
  if (s->w == 0 || s->h == 0 || alpha(mx, my) != 255) return {0, 0, 0, 0};
  int x0 = mx, x1 = mx + 1;
  while (x0 > 0 && alpha(x0 - 1, my) == 255) --x0;
  while (x1 < s->w && alpha(x1, my) == 255) ++x1;
  auto rowOpaque = [&](int y) {
    for (int x = x0; x < x1; ++x)
      if (alpha(x, y) != 255) return false;
    return true;
  };
  int y0 = my, y1 = my + 1;
  while (y0 > 0 && rowOpaque(y0 - 1)) --y0;
  while (y1 < s->h && rowOpaque(y1)) ++y1;
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

SdlRenderer::Prepared SdlRenderer::prepare(const Op& op, int x, int y, int w, int h) {
  SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return {};
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = pixels && SDL_SetRenderTarget(renderer_, target) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    issue(op, x, y);
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_DestroyTexture(target);
  Prepared made;
  if (ok) {
    unpremultiply(pixels);
    made.tex = SDL_CreateTextureFromSurface(renderer_, pixels);
    made.bytes = static_cast<size_t>(w) * h * 4;
    if (made.tex) SDL_SetTextureBlendMode(made.tex, SDL_BLENDMODE_BLEND);
    made.opaque = opaqueMiddle(pixels);
    if (made.tex && made.opaque.w * made.opaque.h >= kSolidMinPixels) {
      made.solid = SDL_CreateTextureFromSurface(renderer_, pixels);
      if (made.solid) {
        SDL_SetTextureBlendMode(made.solid, SDL_BLENDMODE_NONE);
        made.bytes *= 2;
      }
    }
  }
  if (pixels) SDL_FreeSurface(pixels);
  return made;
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
  Op op;
  op.tex = t;
  op.texId = st.id();
  op.level = static_cast<uint32_t>(std::find(st.levels().begin(), st.levels().end(), t) - st.levels().begin());
  op.mod = toSdl(tint);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(t, &mode);
  double angle = world.rotationDegrees();
  bool prepare = false;
  if (std::fabs(angle) < 0.01 && scale.y > 0) {
    Vec2 center = world.apply({dst.x + dst.w / 2, dst.y + dst.h / 2});
    op.kind = Op::Kind::Copy;
    op.dst = {center.x - drawnW / 2, center.y - drawnH / 2, drawnW, drawnH};
    op.src = {static_cast<int>(std::lround(src.x * tw)), static_cast<int>(std::lround(src.y * th)),
              std::max(1, static_cast<int>(std::lround(src.w * tw))),
              std::max(1, static_cast<int>(std::lround(src.h * th)))};
    // Sizing or tinting costs SDL a scratch picture or a slower blend every time; even at its own
    // size, untinted, a prepared copy spares blending its opaque middle.
    prepare = mode == SDL_BLENDMODE_BLEND;
  } else {
    // Turned pictures go through triangles: the software renderer rotates a copy of the whole
    // texture for every turned blit, while triangles map the texels straight onto the screen.
    op.kind = Op::Kind::Geometry;
    Vec2 p[4] = {world.apply({dst.x, dst.y}), world.apply({dst.x + dst.w, dst.y}),
                 world.apply({dst.x + dst.w, dst.y + dst.h}), world.apply({dst.x, dst.y + dst.h})};
    float u0 = src.x, v0 = src.y, u1 = src.x + src.w, v1 = src.y + src.h;
    float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) op.v[i] = {{p[i].x, p[i].y}, op.mod, {uv[i][0], uv[i][1]}};
    // Any turn seen twice alike (a card at rest on the table) is prepared: the triangles are
    // rasterised once into its bounding box and copied from then on. A moving card never repeats
    // its key, so it stays with the triangles without paying for preparing.
    prepare = mode == SDL_BLENDMODE_BLEND;
  }
  draw(op, prepare);
  ++drawCalls_;
}

void SdlRenderer::drawRoundedRect(const Affine& world, const Rect& dst, float radius, Color color) {
  if (color.a <= 0.002f) return;
  // Panels are drawn axis-aligned at their transformed bounds: interface panels do not rotate.
  Vec2 p0 = world.apply(dst.min()), p1 = world.apply({dst.x + dst.w, dst.y + dst.h});
  // The nine pieces meet on whole output pixels. SDL truncates a rectangle's position and its size
  // each on its own, so pieces cut at fractional edges (any scale but 1) round apart into a
  // one-pixel gap or overlap, and a piece of no size is still drawn a pixel wide: a line through
  // every pill-shaped badge. Snapped edges, a whole radius and no empty pieces leave neither.
  auto snap = [](float v) { return std::round(v); };
  float x0 = snap(std::min(p0.x, p1.x)), x1 = snap(std::max(p0.x, p1.x));
  float y0 = snap(std::min(p0.y, p1.y)), y1 = snap(std::max(p0.y, p1.y));
  if (x1 <= x0 || y1 <= y0) return;
  float r = std::min({snap(radius * std::fabs(world.scale().x)), std::floor((x1 - x0) / 2), std::floor((y1 - y0) / 2)});
  SDL_Color c = toSdl(color);
  clearIfDue(nullptr);
  Op fill;
  fill.kind = Op::Kind::Fill;
  fill.mod = c;
  if (r < 0.5f) {
    fill.dst = {x0, y0, x1 - x0, y1 - y0};
    draw(fill, c.a < 255);
    ++drawCalls_;
    return;
  }
  const auto& corner = static_cast<const SdlTexture&>(*corner_);
  Op op;
  op.kind = Op::Kind::CopyEx;
  op.tex = corner.levels()[0];
  op.texId = corner.id();
  op.mod = c;
  op.src = {0, 0, kCornerRadius, kCornerRadius};
  const SDL_FRect corners[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
  const SDL_RendererFlip flips[4] = {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL,
                                     static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)};
  for (int i = 0; i < 4; ++i) {
    op.dst = corners[i];
    op.flip = flips[i];
    draw(op, true);
  }
  const SDL_FRect fills[3] = {
      {x0 + r, y0, x1 - x0 - 2 * r, y1 - y0}, {x0, y0 + r, r, y1 - y0 - 2 * r}, {x1 - r, y0 + r, r, y1 - y0 - 2 * r}};
  for (const SDL_FRect& f : fills) {
    if (f.w <= 0 || f.h <= 0) continue;
    // An opaque fill is a plain one at once; a shade is prepared like any faded picture.
    fill.dst = f;
    draw(fill, c.a < 255);
  }
  drawCalls_ += 7;
}

void SdlRenderer::drawRadial(const Texture& tex, const Affine& world, const Rect& dst, float fraction, Color tint) {
  fraction = std::clamp(fraction, 0.f, 1.f);
  if (fraction <= 0 || tint.a <= 0.002f) return;
  if (const Rect* c = clip()) {
    const Vec2 a = world.apply(dst.min()), b = world.apply({dst.x + dst.w, dst.y + dst.h});
    if (std::max(a.x, b.x) <= c->x || std::min(a.x, b.x) >= c->x + c->w || std::max(a.y, b.y) <= c->y ||
        std::min(a.y, b.y) >= c->y + c->h)
      return;
  }
  clearIfDue(nullptr);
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
  if (fastNow_)
    recordRadial(t, std::move(verts), std::move(idx));
  else
    SDL_RenderGeometry(renderer_, t, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
  ++drawCalls_;
}

void SdlRenderer::endFrame() {
  clearIfDue(nullptr);
  flush();
  if (!target_) SDL_RenderPresent(renderer_);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  clearIfDue(nullptr);
  flush();
  Vec2 size = outputSize();
  int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) return false;
  std::string error;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (!ok) error = SDL_GetError();
  if (ok) ok = writePng(path, static_cast<const uint8_t*>(shot->pixels), w, h, shot->pitch, error);
  if (!ok) std::fprintf(stderr, "hearts: screenshot %s not saved: %s\n", path.c_str(), error.c_str());
  SDL_FreeSurface(shot);
  return ok;
}

Vec2 SdlRenderer::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
