#pragma once
// Sound through SDL_mixer: every clip is decoded into memory once and played on mixer channels;
// a loop keeps its channel until it is stopped.
#include <map>
#include <memory>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine {

class SdlAudio : public AudioBackend {
 public:
  // Opens the sound device; nullptr, with one stderr line, when there is none to open.
  static std::unique_ptr<SdlAudio> open();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  AudioClip loadClip(const std::filesystem::path& file) override;
  void playOneShot(AudioClip clip, float volume = 1.f) override;
  AudioPlayer startLoop(AudioClip clip, float volume = 1.f) override;
  void stop(AudioPlayer player) override;
  void setVolume(AudioPlayer player, float volume) override;
  bool isPlaying(AudioPlayer player) const override;

 protected:
  void volumesChanged() override;

 private:
  SdlAudio() = default;
  // A channel that is playing `chunk`, growing the mixer when every channel is busy; -1 if none.
  int play(Mix_Chunk* chunk, int loops, float volume);
  void applyVolume(int channel);

  std::map<std::uint32_t, Mix_Chunk*> clips_;
  std::map<std::uint32_t, int> loops_;  // player -> its channel
  std::vector<float> channelVolume_;    // the volume each channel's sound asked for
  std::uint32_t nextClip_ = 1;
  std::uint32_t nextPlayer_ = 1;
};

}  // namespace engine
