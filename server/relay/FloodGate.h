#pragma once
// A token bucket per peer: `rate` frames per second on average, `burst` at once. Frames beyond it
// are held back (the peer is throttled); the server drops a peer whose held-back frames pile up.
#include <algorithm>
#include <chrono>

namespace relay {

class FloodGate {
 public:
  using Clock = std::chrono::steady_clock;

  FloodGate(double rate, double burst, Clock::time_point now)
      : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

  bool take(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    tokens_ = std::min(burst_, tokens_ + elapsed * rate_);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  double rate_;
  double burst_;
  double tokens_;
  Clock::time_point last_;
};

}  // namespace relay
