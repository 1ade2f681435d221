#pragma once
// The player's two sound switches, kept in the preferences. A switch reads on only when its
// stored integer is exactly 1; the first-launch setup of the profile turns both on.
namespace hearts {

struct SoundSettings {
  static constexpr const char* kMusicKey = "isMusicEnabled";
  static constexpr const char* kSfxKey = "isSFXEnabled";
  static bool musicEnabled();
  static bool sfxEnabled();
  static void setMusicEnabled(bool on);
  static void setSfxEnabled(bool on);
};

}  // namespace hearts
