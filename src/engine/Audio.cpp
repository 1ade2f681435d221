/*
 * Holds the process's one sound back end, created silent on first use, and the mute and master
 * settings that back ends share. Each setter stores its value before calling volumesChanged(), so
 * a back end that overrides it reads the new state.
 */
#include "engine/Audio.h"

#include <cmath>

#include "engine/NullAudio.h"
#include "engine/SdlAudio.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}
}  // namespace

void AudioBackend::setMuted(bool muted) {
  muted_ = muted;
  volumesChanged();
}

void AudioBackend::setMasterVolume(float volume) {
  master_ = clampVolume(volume);
  volumesChanged();
}

float AudioBackend::clampVolume(float volume) {
  // NaN fails both comparisons below and would pass through unclamped, so it becomes silence.
  if (std::isnan(volume)) return 0.f;
  return volume < 0.f ? 0.f : volume > 1.f ? 1.f : volume;
}

AudioBackend& audio() {
  auto& backend = current();
  if (!backend) backend = std::make_unique<NullAudio>();
  return *backend;
}

void setAudio(std::unique_ptr<AudioBackend> backend) { current() = std::move(backend); }

std::unique_ptr<AudioBackend> createAudio(bool headless) {
  if (!headless) {
    if (auto sdl = SdlAudio::open()) return sdl;
  }
  return std::make_unique<NullAudio>();
}

}  // namespace engine
