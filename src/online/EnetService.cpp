#include "online/EnetService.h"

#include <enet/enet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

namespace online {
namespace {

bool datagramWaiting(ENetSocket socket) {
  // The size of the next datagram: one cheap call per datagram, where a peek would copy it.
  int bytes = 0;
  return ioctl(socket, FIONREAD, &bytes) == 0 && bytes > 0;
}

int holdHook(ENetHost* host, ENetEvent* event) {
  holdAcksWhenDry(host, event);
  return 0;
}

}  // namespace

void holdAcksWhenDry(ENetHost* host, ENetEvent* event) {
  if (!event) return;
  // ENet returns from its receive loop with whatever event a datagram set, and only its own
  // connects and disconnects ever set one there; a receive without a packet is none of its own. A
  // datagram ENet ignores leaves the mark in place, so the next one decides afresh.
  if (datagramWaiting(host->socket)) {
    if (isHoldMark(*event)) event->type = ENET_EVENT_TYPE_NONE;
    return;
  }
  event->type = ENET_EVENT_TYPE_RECEIVE;
  event->peer = nullptr;
  event->packet = nullptr;
  event->channelID = 0;
  event->data = 0;
}

bool isHoldMark(const ENetEvent& event) { return event.type == ENET_EVENT_TYPE_RECEIVE && event.packet == nullptr; }

int serviceHoldingAcks(ENetHost* host, ENetEvent* event, uint32_t timeoutMs) {
  if (!host->intercept) host->intercept = &holdHook;
  return enet_host_service(host, event, timeoutMs);
}

size_t setSocketBuffers(ENetHost* host, size_t bytes) {
  const int want = static_cast<int>(std::min<size_t>(bytes, INT_MAX / 2));
  // The forcing options need the right to pass net.core.rmem_max / wmem_max; without it the plain
  // ones give what the ceiling allows.
  if (setsockopt(host->socket, SOL_SOCKET, SO_RCVBUFFORCE, &want, sizeof want) != 0)
    setsockopt(host->socket, SOL_SOCKET, SO_RCVBUF, &want, sizeof want);
  if (setsockopt(host->socket, SOL_SOCKET, SO_SNDBUFFORCE, &want, sizeof want) != 0)
    setsockopt(host->socket, SOL_SOCKET, SO_SNDBUF, &want, sizeof want);
  int granted = 0;
  socklen_t size = sizeof granted;
  if (getsockopt(host->socket, SOL_SOCKET, SO_RCVBUF, &granted, &size) != 0 || granted < 0) return 0;
  return static_cast<size_t>(granted) / 2;  // the kernel reports twice what it counts as payload room
}

}  // namespace online
