/*
 * Keeps the frame clocks in one shared state that advance() moves on together; the two
 * now-functions read a replaced source if set, else the system clock.
 */
#include "Time.h"

#include <chrono>

namespace engine {

Time::State Time::s;

void Time::advance(double realSeconds) {
  // A source that steps back yields an empty frame.
  if (realSeconds < 0) realSeconds = 0;
  s.unscaledDeltaTime = static_cast<float>(realSeconds);
  s.deltaTime = static_cast<float>(realSeconds * s.timeScale);
  s.unscaledTime += realSeconds;
  s.time += realSeconds * s.timeScale;
  ++s.frameCount;
}

double Time::realNow() {
  if (s.realClock) return s.realClock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t Time::wallClockMs() {
  if (s.wallClock) return s.wallClock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Time::reset() { s = State{}; }

}  // namespace engine
