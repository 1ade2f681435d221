#pragma once
// What the interface framework asks of parts of the app built on top of it: sound, adverts, the
// backend session and a log. Each is installed by its owner when it starts; with nothing
// installed the framework carries on silently, as it must before those parts exist.
#include <functional>
#include <string>

#include "ui/AudioClips.h"

namespace hearts {

// The sound manager when one exists.
class UISoundPlayer {
 public:
  virtual ~UISoundPlayer() = default;
  virtual void PlayOneShot(AudioClips clip, float volume) = 0;
};

// The advert controller's banner and native advert.
class UIAdvertHost {
 public:
  virtual ~UIAdvertHost() = default;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowNativeAd() = 0;
  virtual void HideNativeAd() = 0;
};

class UIServices {
 public:
  static void setSound(UISoundPlayer* player) { sound_ = player; }
  static UISoundPlayer* sound() { return sound_; }
  // Plays when a sound manager exists; nothing otherwise.
  static void playOneShot(AudioClips clip, float volume = 1.f) {
    if (sound_) sound_->PlayOneShot(clip, volume);
  }

  static void setAdverts(UIAdvertHost* host) { adverts_ = host; }
  static UIAdvertHost* adverts() { return adverts_; }
  static void banner(bool show) {
    if (!adverts_) return;
    if (show)
      adverts_->ShowBanner();
    else
      adverts_->HideBanner();
  }
  static void nativeAd(bool show) {
    if (!adverts_) return;
    if (show)
      adverts_->ShowNativeAd();
    else
      adverts_->HideNativeAd();
  }

  // The backend client's "logged in during this run" flag; false until a backend installs it.
  static void setSessionLogin(std::function<bool()> source) { session_ = std::move(source); }
  static bool loggedInToCurrentSession() { return session_ && session_(); }

  // The game's own log writes nothing by default; tests and debugging install a sink.
  static void setLogSink(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }
  static void log(const std::string& line) {
    if (log_) log_(line);
  }

  static void reset() {
    sound_ = nullptr;
    adverts_ = nullptr;
    session_ = nullptr;
    log_ = nullptr;
  }

 private:
  static inline UISoundPlayer* sound_ = nullptr;
  static inline UIAdvertHost* adverts_ = nullptr;
  static inline std::function<bool()> session_;
  static inline std::function<void(const std::string&)> log_;
};

}  // namespace hearts
