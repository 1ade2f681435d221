#pragma once
// The colours of the card room, for the few things drawn without a skin style (backdrops,
// highlights). Styled widgets take theirs from the skin file.
#include "engine/Math.h"

namespace hearts {

struct UIPalette {
  static constexpr engine::Color feltDeep = engine::Color::rgba8(8, 46, 29);
  static constexpr engine::Color felt = engine::Color::rgba8(18, 96, 58);
  static constexpr engine::Color feltLight = engine::Color::rgba8(33, 122, 76);
  static constexpr engine::Color cream = engine::Color::rgba8(255, 246, 224);
  static constexpr engine::Color creamDim = engine::Color::rgba8(240, 226, 192);
  static constexpr engine::Color gold = engine::Color::rgba8(232, 182, 76);
  static constexpr engine::Color goldDeep = engine::Color::rgba8(176, 128, 40);
  static constexpr engine::Color red = engine::Color::rgba8(196, 64, 54);
  static constexpr engine::Color ink = engine::Color::rgba8(43, 29, 14);
  static constexpr engine::Color inkSoft = engine::Color::rgba8(96, 78, 56);
  static constexpr engine::Color dim = engine::Color::rgba8(0, 0, 0, 150);
  static constexpr engine::Color shadow = engine::Color::rgba8(0, 0, 0, 80);
};

}  // namespace hearts
