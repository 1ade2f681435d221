/*
 * Finds a regular and a bold font file on disk, then opens sizes on demand and measures text with
 * them. The search runs lazily on first use and its outcome is remembered, failure included.
 * Measuring and line height both go through font(), which owns the cache of open fonts. Pointers
 * it returned are dead once reset() has run.
 */
#include "Fonts.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
std::string firstExisting(std::initializer_list<std::string> paths) {
  for (const auto& p : paths)
    if (!p.empty() && std::filesystem::exists(p)) return p;
  return {};
}
}  // namespace

Fonts& Fonts::instance() {
  static Fonts fonts;
  return fonts;
}

bool Fonts::init() {
  if (tried_) return ok_;
  tried_ = true;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    std::fprintf(stderr, "hearts: text disabled, SDL_ttf failed to start: %s\n", TTF_GetError());
    return ok_ = false;
  }
  std::string dir;
  // When set, this folder is tried before the system paths; otherwise its entry is an empty
  // string, which firstExisting skips.
  if (const char* env = std::getenv("HEARTS_FONT_DIR")) dir = env;
  regular_ =
      firstExisting({dir.empty() ? "" : dir + "/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                     "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"});
  bold_ = firstExisting({dir.empty() ? "" : dir + "/DejaVuSans-Bold.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                         "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"});
  // Without a bold file, bold text uses the regular one. The reverse does not hold: a missing
  // regular file disables text.
  if (bold_.empty()) bold_ = regular_;
  if (regular_.empty()) {
    std::fprintf(stderr, "hearts: text disabled, the DejaVu Sans font was not found (install fonts-dejavu-core)\n");
    return ok_ = false;
  }
  return ok_ = true;
}

TTF_Font* Fonts::font(TextStyle style) {
  if (!init()) return nullptr;
  // The key uses the clamped size, so sizes 2 and 4 share one entry.
  int size = style.size < 4 ? 4 : (style.size > 400 ? 400 : style.size);
  auto key = std::make_pair(size, style.bold);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((style.bold ? bold_ : regular_).c_str(), size);
  if (!f)
    std::fprintf(stderr, "hearts: cannot open font %s: %s\n", (style.bold ? bold_ : regular_).c_str(), TTF_GetError());
  // A failed open is cached as null too, so it is reported once and not retried until reset().
  open_[key] = f;
  return f;
}

Vec2 Fonts::measure(const std::string& utf8, TextStyle style) {
  TTF_Font* f = font(style);
  if (!f) return {0, 0};
  int w = 0, h = 0;
  // An empty string has no width but keeps the font's height.
  if (utf8.empty())
    h = TTF_FontHeight(f);
  else
    TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

int Fonts::lineHeight(TextStyle style) {
  TTF_Font* f = font(style);
  return f ? TTF_FontLineSkip(f) : style.size;
}

const std::string& Fonts::fontPath(bool bold) {
  init();
  return bold ? bold_ : regular_;
}

Fonts::~Fonts() {
  // Fonts must be closed before SDL_ttf shuts down.
  reset();
  if (TTF_WasInit()) TTF_Quit();
}

void Fonts::reset() {
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
  open_.clear();
}

}  // namespace engine
