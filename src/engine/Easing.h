#pragma once
// The standard easing curves: each maps progress t in [0,1] to eased progress, 0 at 0 and 1 at 1.
namespace engine {

// clang-format off: one curve family a line
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InSmoothStep,
  OutSmoothStep,
  InOutSmoothStep,
};
// clang-format on

float evaluate(Ease ease, float t);

}  // namespace engine
