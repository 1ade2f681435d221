/*
 * Computes each curve directly from a formula in t, with no state kept between calls. The in-out
 * quad, cubic, circ and back curves switch formula at t = 0.5, where both halves give 0.5.
 */
#include "Easing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

float evaluate(Ease ease, float t) {
  // Out-of-range progress lands on an end value; without this the circ curves could take the
  // square root of a negative number.
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    // Dips below 0 before rising: t = 0.5 gives about -0.088, so callers must accept results
    // outside [0,1].
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                      : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    // Smoothstep halves: the in-curve is the first half of smoothstep stretched over [0,1], the
    // out-curve the second half; in-out is smoothstep itself.
    case Ease::InSmoothStep: return 2 * smooth(t / 2);
    // At t = 0.5 this reads smooth(0.75) = 0.84375 and returns 0.6875.
    case Ease::OutSmoothStep: return 2 * smooth(0.5f + t / 2) - 1;
    case Ease::InOutSmoothStep: return smooth(t);
  }
  return t;
}

}  // namespace engine
