#pragma once

namespace rules {

// Uniform integers in [0, n) for n >= 1. The game's own source lives in the engine, which this
// folder may not see, so callers hand one in through this interface.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int uniformInt(int n) = 0;
};

}  // namespace rules
