#pragma once
// What the client knows of the room it is in, as the service last told it.
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeMessages.h"

namespace online {

struct RealtimeRoom {
  std::string name;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  Properties customProperties;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  std::vector<ParticipantInfo> participants;  // in join order, this client included

  const ParticipantInfo* find(int32_t actor) const {
    for (const auto& p : participants)
      if (p.actor == actor) return &p;
    return nullptr;
  }
  ParticipantInfo* find(int32_t actor) {
    return const_cast<ParticipantInfo*>(static_cast<const RealtimeRoom*>(this)->find(actor));
  }
};

}  // namespace online
