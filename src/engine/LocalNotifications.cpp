/*
 * Accepts launch data of at most 256 bytes, each printable ASCII; empty text passes.
 */
#include "engine/LocalNotifications.h"

namespace engine {

bool LocalNotifications::isAcceptableData(const std::string& data) {
  if (data.size() > kMaxDataLength) return false;
  for (unsigned char c : data)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

}  // namespace engine
