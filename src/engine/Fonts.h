#pragma once
// The text font, found on the machine at run time, opened once per size and weight through SDL_ttf.
// Measuring needs no window, so headless layout matches what a window would show.
#include <map>
#include <string>
#include <utility>

#include "engine/Math.h"
#include "engine/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts {
 public:
  static Fonts& instance();
  // nullptr when no font could be found (reported once on stderr); text is then skipped.
  TTF_Font* font(TextStyle style);
  // Size in pixels of one line of text.
  Vec2 measure(const std::string& utf8, TextStyle style);
  int lineHeight(TextStyle style);
  const std::string& fontPath(bool bold);
  void reset();

 private:
  Fonts() = default;
  ~Fonts();
  bool init();
  bool tried_ = false, ok_ = false;
  std::string regular_, bold_;
  std::map<std::pair<int, bool>, TTF_Font*> open_;
};

}  // namespace engine
