#pragma once
// The music and the sound effects of the whole app: one manager, kept across scene loads, that
// re-reads the player's switches on every play. Effects are named by AudioClips and loaded from
// the packaged files "sounds/FX/<name>.wav" once each.
#include <filesystem>
#include <map>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/AudioClips.h"
#include "ui/UIServices.h"

namespace hearts {

class SoundManager : public engine::Component, public UISoundPlayer {
 public:
  // The one manager; nullptr before the first is created.
  static SoundManager* instance() { return instance_; }
  // Creates the manager under the persistent node if there is none yet.
  static SoundManager* ensure();

  float musicVolume = 0.45f;
  float sfxVolume = 1.0f;

  static engine::Event<bool>& onMusicToggleEvent();
  static engine::Event<bool>& onFXToggleEvent();

  void PlayOneShot(AudioClips clipName, float volume) override;
  void PlaySound(AudioClips clipName, float volume);
  void ToggleMusic();
  void ToggleFX();
  void StopAllSFX();
  void PauseBGMusic();
  void ResumeBGMusic();
  void PlayBackgroundMusic();

  bool musicPlaying() const;
  engine::AudioPlayer musicSource() const { return musicSource_; }
  // Where a packaged sound lives ("FX/CardDeal" -> <assets>/sounds/FX/CardDeal.wav).
  static std::filesystem::path resourcePath(const std::string& name);
  size_t cachedClips() const { return audioClipsMap_.size(); }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::AudioClip clip(AudioClips name);
  engine::AudioClip backgroundClip();

  std::map<AudioClips, engine::AudioClip> audioClipsMap_;
  engine::AudioClip music_;
  bool musicLoaded_ = false;
  engine::AudioPlayer musicSource_;
  bool musicMuted_ = false;
  bool duplicate_ = false;
  static inline SoundManager* instance_ = nullptr;
};

}  // namespace hearts
