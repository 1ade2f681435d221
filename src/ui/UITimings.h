#pragma once
// Every duration and curve of the interface framework, in one place: panels, dialogs, toasts,
// buttons. Changing a feel of the interface means changing this table only.
#include "engine/Easing.h"

namespace hearts {

struct PanelMotion {
  double fadeSeconds;
  double moveSeconds;
  engine::Ease ease;
};

struct UITimings {
  // Screens and windows: opacity and slide.
  static constexpr PanelMotion screenShow{0.5, 0.5, engine::Ease::OutCirc};
  static constexpr PanelMotion screenClose{0.25, 0.25, engine::Ease::InCirc};
  static constexpr PanelMotion windowShow{0.5, 0.5, engine::Ease::OutCirc};
  static constexpr PanelMotion windowClose{0.4, 0.5, engine::Ease::InCirc};

  // Dialog layer: every fade lasts this long; a normal answer arrives when the fade-out ends.
  static constexpr double dialogFade = 0.5;
  static constexpr engine::Ease dialogFadeEase = engine::Ease::OutCirc;
  static constexpr double dialogAutoClose = 2.0;
  static constexpr float dialogDropHeight = 1000.f;  // the panel enters from this far above its rest
  static constexpr double dialogDropSeconds = 0.45;
  static constexpr engine::Ease dialogDropEase = engine::Ease::OutBack;
  static constexpr double dialogExitSeconds = 0.3;
  static constexpr double loadingWheelTurnSeconds = 1.0;

  // Buttons: press and release, then the click; the appear pop when a button becomes visible.
  static constexpr double buttonPress = 0.2;
  static constexpr engine::Ease buttonPressEase = engine::Ease::InCirc;
  static constexpr double buttonAppearDelay = 0.1;
  static constexpr double buttonAppearMin = 0.2;
  static constexpr double buttonAppearMax = 0.4;
  static constexpr engine::Ease buttonAppearEase = engine::Ease::OutCirc;

  // Scroll views: how quickly a flung list slows down (fraction of speed kept per second).
  static constexpr float scrollDecelerationRate = 0.135f;
};

}  // namespace hearts
