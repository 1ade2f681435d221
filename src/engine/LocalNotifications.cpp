#include "engine/LocalNotifications.h"

#include "engine/DesktopNotifications.h"

namespace engine {

namespace {
std::unique_ptr<LocalNotifications>& installed() {
  static std::unique_ptr<LocalNotifications> service;
  return service;
}
}  // namespace

LocalNotifications& LocalNotifications::instance() {
  if (!installed()) installed() = std::make_unique<DesktopNotifications>();
  return *installed();
}

void LocalNotifications::install(std::unique_ptr<LocalNotifications> service) { installed() = std::move(service); }

bool LocalNotifications::isAcceptableData(const std::string& data) {
  if (data.size() > kMaxDataLength) return false;
  for (unsigned char c : data)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

void LocalNotifications::reset() { installed().reset(); }

}  // namespace engine
