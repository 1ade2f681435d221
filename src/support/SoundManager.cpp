/*
 * Plays the looping music and the one-shot effects through the engine's audio back end. The first
 * manager to awake becomes the shared instance and the interface's sound player, and a later one
 * marks itself a duplicate and goes. Effects pass through a clip cache, music through one looping
 * player whose handle tells whether it sounds. The toggles write SoundSettings first and raise
 * their events last, so listeners read the new state.
 */
#include "support/SoundManager.h"

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "support/SoundSettings.h"
#include "ui/GameSkinData.h"

namespace hearts {

SoundManager* SoundManager::ensure() {
  if (instance_) return instance_;
  engine::Node* n = engine::Scenes::persistent().createChild("SoundManager");
  return n->addComponent<SoundManager>();
}

engine::Event<bool>& SoundManager::onMusicToggleEvent() {
  static engine::Event<bool> e;
  return e;
}

engine::Event<bool>& SoundManager::onFXToggleEvent() {
  static engine::Event<bool> e;
  return e;
}

// The duplicate mark is set before destroy() so that start() plays no second music and onDestroy()
// leaves the real manager's registration alone.
void SoundManager::awake() {
  if (instance_ && instance_ != this) {
    duplicate_ = true;
    destroy();
    return;
  }
  instance_ = this;
  UIServices::setSound(this);
}

void SoundManager::start() {
  if (duplicate_) return;
  if (SoundSettings::musicEnabled()) PlayBackgroundMusic();
}

void SoundManager::onDestroy() {
  if (duplicate_ || instance_ != this) return;
  if (musicSource_.valid()) engine::audio().stop(musicSource_);
  instance_ = nullptr;
  if (UIServices::sound() == this) UIServices::setSound(nullptr);
}

std::filesystem::path SoundManager::resourcePath(const std::string& name) {
  return engine::Renderer::assetPath("sounds/" + name + ".wav");
}

engine::AudioClip SoundManager::clip(AudioClips name) {
  auto it = audioClipsMap_.find(name);
  if (it != audioClipsMap_.end()) return it->second;
  // Cached even when missing, so a missing file is looked for once.
  engine::AudioClip c = engine::audio().loadClip(resourcePath(std::string("FX/") + toString(name)));
  audioClipsMap_[name] = c;
  return c;
}

// The flag is set even when the name is empty or the load fails, so the skin's clip name is read
// once and a later change of it has no effect on this manager.
engine::AudioClip SoundManager::backgroundClip() {
  if (!musicLoaded_) {
    const std::string& name = GameSkinData::currentGameData().backgroundMusicClip;
    if (!name.empty()) music_ = engine::audio().loadClip(resourcePath(name));
    musicLoaded_ = true;
  }
  return music_;
}

void SoundManager::PlayOneShot(AudioClips clipName, float volume) {
  engine::AudioClip c = clip(clipName);
  if (!c.valid() || !SoundSettings::sfxEnabled()) return;
  engine::audio().playOneShot(c, volume * sfxVolume);
}

void SoundManager::PlaySound(AudioClips clipName, float volume) {
  // The back end has no single effects voice to replace, so this sounds like PlayOneShot.
  PlayOneShot(clipName, volume);
}

// Stops the current loop before starting another, because musicSource_ holds one handle and the
// old loop could no longer be reached.
void SoundManager::PlayBackgroundMusic() {
  engine::AudioClip c = backgroundClip();
  if (!c.valid() || !SoundSettings::musicEnabled()) return;
  if (musicSource_.valid()) engine::audio().stop(musicSource_);
  musicSource_ = engine::audio().startLoop(c, musicMuted_ ? 0.f : musicVolume);
}

bool SoundManager::musicPlaying() const { return musicSource_.valid() && engine::audio().isPlaying(musicSource_); }

// Switching off only turns the loop's volume to zero, so switching on can carry on in the same
// place. The event carries the muted state: true means the music has just gone off.
void SoundManager::ToggleMusic() {
  if (SoundSettings::musicEnabled()) {
    SoundSettings::setMusicEnabled(false);
    musicMuted_ = true;
    if (musicSource_.valid()) engine::audio().setVolume(musicSource_, 0.f);
    onMusicToggleEvent().raise(true);
  } else {
    SoundSettings::setMusicEnabled(true);
    musicMuted_ = false;
    if (musicPlaying())
      engine::audio().setVolume(musicSource_, musicVolume);  // unmuted where it is, not restarted
    else
      PlayBackgroundMusic();
    onMusicToggleEvent().raise(false);
  }
}

void SoundManager::ToggleFX() {
  if (SoundSettings::sfxEnabled()) {
    SoundSettings::setSfxEnabled(false);
    onFXToggleEvent().raise(true);
  } else {
    SoundSettings::setSfxEnabled(true);
    onFXToggleEvent().raise(false);
  }
}

void SoundManager::StopAllSFX() {
  // One-shots are fire-and-forget in the back end: they end by themselves within a second.
}

// Unlike the toggle, this ends the loop and drops its handle; ResumeBGMusic then starts a new one,
// if the music switch is still on.
void SoundManager::PauseBGMusic() {
  if (musicSource_.valid()) engine::audio().stop(musicSource_);
  musicSource_ = {};
}

void SoundManager::ResumeBGMusic() {
  if (SoundSettings::musicEnabled() && !musicPlaying()) PlayBackgroundMusic();
}

}  // namespace hearts
