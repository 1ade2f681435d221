#pragma once
// Sound output: one-shot clips and looping players, with per-player volume, a master volume and
// mute. The back end is chosen once at start-up (SDL_mixer, or the silent NullAudio for headless
// runs and machines without a sound device); game code only talks to audio().
#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace engine {

struct AudioClip {
  std::uint32_t id = 0;
  bool valid() const { return id != 0; }
  auto operator<=>(const AudioClip&) const = default;
};

struct AudioPlayer {
  std::uint32_t id = 0;
  bool valid() const { return id != 0; }
  auto operator<=>(const AudioPlayer&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // A WAV or OGG file; an invalid clip, with the reason on stderr, when it cannot be loaded.
  virtual AudioClip loadClip(const std::filesystem::path& file) = 0;
  // Volumes are 0..1 (clamped) and are scaled by the master volume; muting silences everything
  // without forgetting what plays, so unmuting brings running loops back.
  virtual void playOneShot(AudioClip clip, float volume = 1.f) = 0;
  // An invalid player when the clip is invalid or no voice is free.
  virtual AudioPlayer startLoop(AudioClip clip, float volume = 1.f) = 0;
  virtual void stop(AudioPlayer player) = 0;
  virtual void setVolume(AudioPlayer player, float volume) = 0;
  virtual bool isPlaying(AudioPlayer player) const = 0;
  virtual void update() {}

  void setMuted(bool muted);
  bool muted() const { return muted_; }
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }

 protected:
  static float clampVolume(float volume);
  // What a sound asked to play at `volume` really sounds at, after master volume and mute.
  float audibleVolume(float volume) const { return muted_ ? 0.f : clampVolume(volume) * master_; }
  virtual void volumesChanged() {}

 private:
  bool muted_ = false;
  float master_ = 1.f;
};

// The process-wide back end; a NullAudio until setAudio() installs another.
AudioBackend& audio();
void setAudio(std::unique_ptr<AudioBackend> backend);

// NullAudio when headless; otherwise SDL_mixer, falling back to NullAudio (with one stderr line)
// when no sound device can be opened.
std::unique_ptr<AudioBackend> createAudio(bool headless);

}  // namespace engine
