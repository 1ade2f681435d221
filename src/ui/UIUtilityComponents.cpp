/*
 * Small components that decide a tap hit, their node's visibility on awake, or what the back key
 * does while they are enabled.
 */
#include "ui/UIUtilityComponents.h"

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Node.h"

namespace hearts {

bool UITransparentButton::hitTest(engine::Vec2 local) const { return node()->localRect().contains(local); }

void PlatformSpecificVisibility::awake() {
  node()->setActive(true);
  // The first entry for the platform decides; with none, the node stays visible.
  for (const Entry& e : platforms)
    if (e.platform == runningPlatform) {
      node()->setActive(e.isVisible);
      break;
    }
}

void ServiceSpecificVisibility::awake() {
  // Services numbered above PHOTON, here IAP, are hidden whatever their flag says.
  if (static_cast<int>(service.service) > static_cast<int>(Service::PHOTON))
    node()->setActive(false);
  else
    node()->setActive(service.visible);
}

void QuitOnEscapeOrBack::onEnable() {
  sub_ = engine::Input::onBack().subscribe([] {
    if (auto* app = engine::App::current()) app->requestQuit(0);
  });
}

}  // namespace hearts
