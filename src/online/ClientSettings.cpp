#include "online/ClientSettings.h"

#include <algorithm>

namespace online {

EnetTimeouts enetTimeouts(int quickResends, int resendsBeforeDisconnect) {
  const int resends = std::clamp(resendsBeforeDisconnect, 1, 15);
  const int quick = std::clamp(quickResends, 0, resends);
  EnetTimeouts t;
  t.limit = 1u << resends;
  // Roughly one second per attempt: quick ones set the floor, all of them the ceiling.
  t.minimumMs = static_cast<uint32_t>(quick + 1) * 1000u;
  t.maximumMs = std::max(t.minimumMs, static_cast<uint32_t>(resends) * 1000u);
  return t;
}

}  // namespace online
