#pragma once
// The sound effects, named as their packaged files are ("FX/" + name). The names are
// case-sensitive: coinSlide, slide and Slide are three different clips.
#include <cstdint>

namespace hearts {

enum class AudioClips : int32_t {
  ButtonTap = 0,
  CardDeal = 1,
  CardDraw = 2,
  CoinJingle = 3,
  coinSlide = 4,
  CoinTick = 5,
  Hit = 6,
  Knock = 7,
  LevelLose = 8,
  LevelWin = 9,
  MessagePing = 10,
  Slide = 11,
  slide = 12,
  Spread = 13,
};

inline constexpr int kAudioClipCount = 14;

inline const char* toString(AudioClips c) {
  static const char* names[] = {"ButtonTap", "CardDeal",  "CardDraw", "CoinJingle",  "coinSlide", "CoinTick", "Hit",
                                "Knock",     "LevelLose", "LevelWin", "MessagePing", "Slide",     "slide",    "Spread"};
  auto i = static_cast<int>(c);
  return i >= 0 && i < kAudioClipCount ? names[i] : "Unknown";
}

}  // namespace hearts
