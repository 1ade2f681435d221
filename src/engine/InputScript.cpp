/*
 * Turns a text script into a list of steps and plays them through Input, paced by game time.
 * Parsing checks the whole script before anything runs and rewinds playback to the first step.
 * After that step() is called once a frame and works forward from index_ until a step has to wait.
 * phase_ and startedAt_ carry a tap, drag or wait across frames, and phase_ goes back to 0 before
 * the next step.
 */
#include "InputScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Input.h"
#include "engine/Time.h"

namespace engine {

bool InputScript::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  // An unreadable file returns before parse(), so steps loaded earlier stay in place.
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), error);
}

bool InputScript::parse(const std::string& source, std::string& error) {
  steps_.clear();
  index_ = 0;
  phase_ = 0;
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so reported numbers match the file.
    ++number;
    // Accepts files with Windows line endings, whose '\r' would otherwise end up in typed text and
    // file names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb) || verb[0] == '#') continue;
    Step s{};
    s.line = number;
    bool ok = true;
    // Takes the remainder of the line, inner and trailing spaces included, and drops only the
    // leading ones.
    auto rest = [&] {
      std::string r;
      std::getline(in, r);
      auto first = r.find_first_not_of(' ');
      return first == std::string::npos ? std::string() : r.substr(first);
    };
    if (verb == "tap") {
      s.kind = Step::Kind::Tap;
      ok = static_cast<bool>(in >> s.from.x >> s.from.y);
    } else if (verb == "drag") {
      s.kind = Step::Kind::Drag;
      ok = static_cast<bool>(in >> s.from.x >> s.from.y >> s.to.x >> s.to.y >> s.seconds) && s.seconds >= 0;
    } else if (verb == "key") {
      s.kind = Step::Kind::Key;
      ok = static_cast<bool>(in >> s.text) &&
           (s.text == "escape" || s.text == "back" || s.text == "enter" || s.text == "backspace" || s.text == "tab");
    } else if (verb == "type") {
      s.kind = Step::Kind::Type;
      s.text = rest();
    } else if (verb == "wait") {
      s.kind = Step::Kind::Wait;
      ok = static_cast<bool>(in >> s.seconds) && s.seconds >= 0;
    } else if (verb == "screenshot") {
      s.kind = Step::Kind::Screenshot;
      s.text = rest();
      ok = !s.text.empty();
    } else if (verb == "pause" || verb == "resume" || verb == "quit") {
      s.kind = verb == "pause" ? Step::Kind::Pause : verb == "resume" ? Step::Kind::Resume : Step::Kind::Quit;
    } else {
      ok = false;
    }
    std::string extra;
    // Leftover words make a line invalid: "tap 10 20 30" is refused. Type and screenshot are
    // exempt since they take the whole line.
    if (ok && s.kind != Step::Kind::Type && s.kind != Step::Kind::Screenshot && (in >> extra)) ok = false;
    if (!ok) {
      error = "script line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      // A bad line discards the good ones before it, so a rejected script never plays in part.
      steps_.clear();
      return false;
    }
    steps_.push_back(s);
  }
  return true;
}

bool InputScript::step(const Hooks& hooks) {
  // Instant steps run back to back in one frame; steps that take time hold the frame.
  while (index_ < steps_.size()) {
    const Step& s = steps_[index_];
    bool finished = true;
    switch (s.kind) {
      case Step::Kind::Tap:
        // Down in one frame, up in the next, as a finger would.
        if (phase_ == 0) {
          Input::pointerDown(s.from);
          phase_ = 1;
          // Returning without advancing index_ brings the next frame back to this same step, now
          // in phase 1.
          return true;
        }
        Input::pointerUp(s.from);
        break;
      case Step::Kind::Drag: {
        if (phase_ == 0) {
          Input::pointerDown(s.from);
          startedAt_ = Time::time();
          phase_ = 1;
          return true;
        }
        // A 2 second drag from x 0 to 100 is at t = 0.25, x 25, half a second after the press.
        // Zero seconds counts as complete, which avoids dividing by zero and ends the drag on the
        // frame after the press.
        double t = s.seconds <= 0 ? 1 : (Time::time() - startedAt_) / s.seconds;
        if (t < 1) {
          Input::pointerMove(lerp(s.from, s.to, static_cast<float>(t)));
          return true;
        }
        // Frames rarely land exactly on t = 1, so the end point is sent explicitly before the
        // release.
        Input::pointerMove(s.to);
        Input::pointerUp(s.to);
        break;
      }
      case Step::Kind::Key:
        // The parser has limited the names, so what falls through here is "escape" or "back".
        Input::key(s.text == "enter"       ? Key::Enter
                   : s.text == "backspace" ? Key::Backspace
                   : s.text == "tab"       ? Key::Tab
                                           : Key::Back);
        break;
      case Step::Kind::Type: Input::text(s.text); break;
      case Step::Kind::Wait:
        if (phase_ == 0) {
          startedAt_ = Time::time();
          phase_ = 1;
        }
        // The small margin keeps rounding in the clock from costing an extra frame. A wait of 0
        // passes at once, in the same frame.
        if (Time::time() + 1e-7 < startedAt_ + s.seconds) return true;
        break;
      case Step::Kind::Screenshot:
        // A missing hook counts as a failure; either way the script reports it and carries on.
        if (!hooks.screenshot || !hooks.screenshot(s.text))
          std::fprintf(stderr, "hearts: script line %d: screenshot %s failed\n", s.line, s.text.c_str());
        break;
      case Step::Kind::Pause:
      case Step::Kind::Resume:
        if (hooks.pause) hooks.pause(s.kind == Step::Kind::Pause);
        break;
      case Step::Kind::Quit:
        if (hooks.quit) hooks.quit();
        break;
    }
    if (finished) {
      ++index_;
      phase_ = 0;
    }
  }
  // Reached in the same call that finishes the last step, so no extra frame is spent on noticing
  // the end.
  return false;
}

}  // namespace engine
