#pragma once
// Process-wide clocks. Game time is scaled and stops while paused; real time is unscaled; the wall
// clock is calendar time. Each source can be replaced, so tests drive time exactly.
#include <cstdint>
#include <functional>

namespace engine {

class Time {
 public:
  // Seconds of game time since start (scaled by timeScale).
  static double time() { return s.time; }
  static double unscaledTime() { return s.unscaledTime; }
  static float deltaTime() { return s.deltaTime; }
  static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  static int frameCount() { return s.frameCount; }
  static float timeScale() { return s.timeScale; }
  static void setTimeScale(float scale) { s.timeScale = scale < 0 ? 0 : scale; }

  // Advances every clock by one frame of the given real duration.
  static void advance(double realSeconds);

  // Monotonic real seconds used by the frame loop to measure frames; replaceable.
  static double realNow();
  static void setRealClock(std::function<double()> source) { s.realClock = std::move(source); }

  // Calendar time in milliseconds since the Unix epoch; replaceable.
  static int64_t wallClockMs();
  static void setWallClock(std::function<int64_t()> source) { s.wallClock = std::move(source); }

  // Back to a fresh process: zero clocks, scale 1, system sources.
  static void reset();

 private:
  struct State {
    double time = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    int frameCount = 0;
    float timeScale = 1;
    std::function<double()> realClock;
    std::function<int64_t()> wallClock;
  };
  static State s;
};

}  // namespace engine
