/*
 * Plays decoded clips on SDL_mixer channels and keeps, for each channel, the volume its sound
 * asked for. One-shots and loops both go through play, which finds a channel, grows the mixer if
 * needed and sets the volume. Loops also get a player id that maps to their channel, and stop,
 * setVolume and isPlaying look it up there. Ids that are not in the maps are ignored.
 */
#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <iostream>

namespace engine {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 64;
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "audio: no sound device could be opened (" << SDL_GetError() << "); playing without sound\n";
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::cerr << "audio: no sound device could be opened (" << Mix_GetError() << "); playing without sound\n";
    // A failed open undoes the steps before it, as no object exists whose destructor could.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> backend(new SdlAudio());
  backend->channelVolume_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0.f);
  return backend;
}

SdlAudio::~SdlAudio() {
  // Channels halt before the chunks are freed, since a playing channel reads its chunk's memory;
  // the mixer closes after both.
  Mix_HaltChannel(-1);
  for (auto& [id, chunk] : clips_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioClip SdlAudio::loadClip(const std::filesystem::path& file) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    std::cerr << "audio: cannot load " << file.string() << ": " << Mix_GetError() << "\n";
    return {};
  }
  AudioClip clip{nextClip_++};
  clips_[clip.id] = chunk;
  return clip;
}

int SdlAudio::play(Mix_Chunk* chunk, int loops, float volume) {
  int channel = Mix_PlayChannel(-1, chunk, loops);
  // With every channel busy the mixer doubles, 16 to 32 to 64, and the play is tried once more. At
  // 64 it grows no further and the sound is dropped.
  if (channel < 0 && static_cast<int>(channelVolume_.size()) < kMaxChannels) {
    channelVolume_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(channelVolume_.size()) * 2)), 0.f);
    channel = Mix_PlayChannel(-1, chunk, loops);
  }
  if (channel < 0 || channel >= static_cast<int>(channelVolume_.size())) return -1;
  channelVolume_[static_cast<size_t>(channel)] = clampVolume(volume);
  applyVolume(channel);
  return channel;
}

// The stored volume stays as asked and only the result of audibleVolume reaches the mixer, scaled
// to its 0 to 128 range: 0.5 becomes 64.
void SdlAudio::applyVolume(int channel) {
  float v = audibleVolume(channelVolume_[static_cast<size_t>(channel)]);
  Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudio::playOneShot(AudioClip clip, float volume) {
  auto it = clips_.find(clip.id);
  if (it != clips_.end()) play(it->second, 0, volume);
}

AudioPlayer SdlAudio::startLoop(AudioClip clip, float volume) {
  auto it = clips_.find(clip.id);
  if (it == clips_.end()) return {};
  int channel = play(it->second, -1, volume);
  if (channel < 0) return {};
  AudioPlayer player{nextPlayer_++};
  // An endless loop holds its channel until halted, so this number stays right until stop.
  loops_[player.id] = channel;
  return player;
}

void SdlAudio::stop(AudioPlayer player) {
  auto it = loops_.find(player.id);
  if (it == loops_.end()) return;
  Mix_HaltChannel(it->second);
  // The halted channel can go to another sound, so the old id must no longer lead to it.
  loops_.erase(it);
}

void SdlAudio::setVolume(AudioPlayer player, float volume) {
  auto it = loops_.find(player.id);
  if (it == loops_.end()) return;
  channelVolume_[static_cast<size_t>(it->second)] = clampVolume(volume);
  applyVolume(it->second);
}

bool SdlAudio::isPlaying(AudioPlayer player) const {
  auto it = loops_.find(player.id);
  return it != loops_.end() && Mix_Playing(it->second) != 0;
}

void SdlAudio::volumesChanged() {
  for (int channel = 0; channel < static_cast<int>(channelVolume_.size()); ++channel) applyVolume(channel);
}

}  // namespace engine
