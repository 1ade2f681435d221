#pragma once
// The silent back end for headless runs and machines without sound. It keeps a record of what
// the game asked to hear, so tests can check the game's sound logic.
#include <filesystem>
#include <map>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class NullAudio : public AudioBackend {
 public:
  struct Play {
    std::filesystem::path file;
    float volume = 0.f;   // as asked, clamped to 0..1
    float audible = 0.f;  // after master volume and mute, at the moment it started
    bool looping = false;
    AudioPlayer player;  // valid for loops only
  };

  // Succeeds for any existing regular file: nothing is decoded, but a missing sound still shows.
  AudioClip loadClip(const std::filesystem::path& file) override;
  void playOneShot(AudioClip clip, float volume = 1.f) override;
  AudioPlayer startLoop(AudioClip clip, float volume = 1.f) override;
  void stop(AudioPlayer player) override;
  void setVolume(AudioPlayer player, float volume) override;
  bool isPlaying(AudioPlayer player) const override;

  // Every one-shot and loop start, oldest first.
  const std::vector<Play>& plays() const;
  std::vector<AudioPlayer> playingLoops() const;
  // The loop's current volume as asked, and as heard now; 0 for a player that is not playing.
  float volume(AudioPlayer player) const;
  float audible(AudioPlayer player) const;
  std::filesystem::path clipFile(AudioClip clip) const;
  void clearRecord() {
    heard_.clear();
    playsStale_ = true;
  }

 private:
  struct Loop {
    AudioClip clip;
    float volume = 0.f;
  };
  std::map<std::uint32_t, std::filesystem::path> clips_;
  std::map<std::uint32_t, Loop> loops_;
  static constexpr size_t kRecordLimit = 4096;
  // A headless table plays a sound every few frames: the record keeps the clip, and its file is
  // looked up only when someone reads the record.
  struct Heard {
    std::uint32_t clip = 0;
    float volume = 0.f, audible = 0.f;
    bool looping = false;
    AudioPlayer player;
  };
  void record(Heard heard);
  std::vector<Heard> heard_;
  mutable std::vector<Play> plays_;
  mutable bool playsStale_ = false;
  std::uint32_t nextClip_ = 1;
  std::uint32_t nextPlayer_ = 1;
};

}  // namespace engine
