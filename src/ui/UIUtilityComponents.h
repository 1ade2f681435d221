#pragma once
// Small interface helpers: an invisible tap area, per-platform and per-service visibility, and a
// component that quits on the back key.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace hearts {

// Draws nothing but catches every pointer that lands in its rectangle.
class UITransparentButton : public engine::Component {
 public:
  bool hitTest(engine::Vec2 local) const override;
};

class PlatformSpecificVisibility : public engine::Component {
 public:
  enum class Platform : int { UNKOWN = 0, IOS = 1, ANDROID = 2, MAC = 3, UWP = 4, WEBGL = 5 };
  struct Entry {
    Platform platform;
    bool isVisible;
  };
  // The desktop build is the Android build's twin: it shows what that build shows.
  static inline Platform runningPlatform = Platform::ANDROID;

  PlatformSpecificVisibility() = default;
  explicit PlatformSpecificVisibility(std::vector<Entry> p) : platforms(std::move(p)) {}
  std::vector<Entry> platforms;

 protected:
  void awake() override;
};

class ServiceSpecificVisibility : public engine::Component {
 public:
  enum class Service : int { FACEBOOK = 0, PLAYFAB = 1, PHOTON = 2, IAP = 3 };
  struct Entry {
    Service service = Service::FACEBOOK;
    bool visible = true;
  };
  ServiceSpecificVisibility() = default;
  explicit ServiceSpecificVisibility(Entry e) : service(e) {}
  Entry service;

 protected:
  void awake() override;
};

class QuitOnEscapeOrBack : public engine::Component {
 protected:
  void onEnable() override;
  void onDisable() override { sub_.reset(); }

 private:
  engine::Event<>::Subscription sub_;
};

}  // namespace hearts
