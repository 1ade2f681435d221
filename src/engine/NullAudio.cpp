/*
 * Stands in for audio output by keeping books instead of making sound. Loading hands out clip ids,
 * starting a loop hands out player ids, and both kinds of play are logged with their requested and
 * audible volumes. Loops stay in a table until stopped, while one-shots leave only their log
 * entry. Unknown ids are ignored or answered with empty or zero values.
 */
#include "engine/NullAudio.h"

#include <iostream>
#include <system_error>

namespace engine {

AudioClip NullAudio::loadClip(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload reports a failed file check as false instead of throwing, so a bad
  // path ends in the same empty clip as a missing file.
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::cerr << "audio: cannot load " << file.string() << ": no such file\n";
    return {};
  }
  AudioClip clip{nextClip_++};
  clips_[clip.id] = file;
  return clip;
}

void NullAudio::playOneShot(AudioClip clip, float volume) {
  auto it = clips_.find(clip.id);
  if (it == clips_.end()) return;
  record({clip.id, clampVolume(volume), audibleVolume(volume), false, {}});
}

AudioPlayer NullAudio::startLoop(AudioClip clip, float volume) {
  auto it = clips_.find(clip.id);
  if (it == clips_.end()) return {};
  AudioPlayer player{nextPlayer_++};
  loops_[player.id] = {clip, clampVolume(volume)};
  record({clip.id, clampVolume(volume), audibleVolume(volume), true, player});
  return player;
}

void NullAudio::stop(AudioPlayer player) { loops_.erase(player.id); }

// Changes the running loop only; log entries keep the volume from the moment of starting.
void NullAudio::setVolume(AudioPlayer player, float volume) {
  if (auto it = loops_.find(player.id); it != loops_.end()) it->second.volume = clampVolume(volume);
}

bool NullAudio::isPlaying(AudioPlayer player) const { return loops_.count(player.id) != 0; }

void NullAudio::record(Heard heard) {
  // A headless run may play for hours: keep the recent past, not all of it.
  if (heard_.size() >= kRecordLimit) heard_.erase(heard_.begin(), heard_.begin() + kRecordLimit / 2);
  heard_.push_back(heard);
  playsStale_ = true;
}

// Rebuilds the list with file paths only after new plays were recorded. The returned reference is
// to a shared member, so a later call may replace its contents.
const std::vector<NullAudio::Play>& NullAudio::plays() const {
  if (playsStale_) {
    plays_.clear();
    plays_.reserve(heard_.size());
    for (const Heard& h : heard_) plays_.push_back({clips_.at(h.clip), h.volume, h.audible, h.looping, h.player});
    playsStale_ = false;
  }
  return plays_;
}

std::vector<AudioPlayer> NullAudio::playingLoops() const {
  std::vector<AudioPlayer> players;
  for (const auto& [id, loop] : loops_) players.push_back({id});
  return players;
}

float NullAudio::volume(AudioPlayer player) const {
  auto it = loops_.find(player.id);
  return it == loops_.end() ? 0.f : it->second.volume;
}

float NullAudio::audible(AudioPlayer player) const {
  auto it = loops_.find(player.id);
  return it == loops_.end() ? 0.f : audibleVolume(it->second.volume);
}

std::filesystem::path NullAudio::clipFile(AudioClip clip) const {
  auto it = clips_.find(clip.id);
  return it == clips_.end() ? std::filesystem::path() : it->second;
}

}  // namespace engine
