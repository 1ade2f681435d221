#pragma once
// Drives the running app as a person would, one step a line:
//   tap X Y | drag X1 Y1 X2 Y2 SECONDS | key escape|enter|backspace|tab | type TEXT
//   wait SECONDS | screenshot FILE | pause | resume | quit
// Coordinates are screen pixels; seconds are game seconds. Blank lines and # comments are skipped.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class InputScript {
 public:
  struct Step {
    enum class Kind { Tap, Drag, Key, Type, Wait, Screenshot, Pause, Resume, Quit } kind;
    Vec2 from, to;
    double seconds = 0;
    std::string text;
    int line = 0;
  };

  // Parses a whole script; on a bad line returns false with `error` naming the line.
  bool parse(const std::string& source, std::string& error);
  bool load(const std::string& path, std::string& error);

  struct Hooks {
    std::function<bool(const std::string&)> screenshot;
    std::function<void(bool)> pause;
    std::function<void()> quit;
  };
  // Advances by one frame; call after the clocks moved. Returns false once the script is done.
  bool step(const Hooks& hooks);
  bool done() const { return index_ >= steps_.size(); }
  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
  size_t index_ = 0;
  int phase_ = 0;  // progress inside the current step
  double startedAt_ = 0;
};

}  // namespace engine
