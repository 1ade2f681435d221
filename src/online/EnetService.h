#pragma once
// Servicing an ENet host so that the acknowledgements of what arrived leave together with the
// answers to it. enet_host_service sends the acknowledgements of a batch of datagrams before it hands
// out a single event, so every answer costs a second datagram to the same peer; here ENet stops once
// the socket has run dry, before it sends, and the caller's next flush (or service) carries both.
#include <cstddef>
#include <cstdint>

typedef struct _ENetHost ENetHost;
typedef struct _ENetEvent ENetEvent;

namespace online {

// For a host's intercept hook, called before ENet handles each datagram: when no further datagram
// is waiting, marks `event` so that ENet returns it right after handling the one at hand.
void holdAcksWhenDry(ENetHost* host, ENetEvent* event);
// The event is that mark, not one of ENet's: the batch is read and its acknowledgements are held.
bool isHoldMark(const ENetEvent& event);
// enet_host_service with the hook above installed on `host` (a host whose hook is its own calls
// holdAcksWhenDry from it instead). After a mark, take the remaining events with
// enet_host_check_events, answer them, then flush: servicing again would send the acknowledgements
// first, on their own.
int serviceHoldingAcks(ENetHost* host, ENetEvent* event, uint32_t timeoutMs);

// Sets the host socket's kernel buffers each way to `bytes`, past the system's ceiling where the
// process may, and returns the receive buffer the kernel granted (0 when it says nothing). ENet's own
// 256 KiB is a burst of about a thousand game datagrams; whatever comes beyond it is dropped unread.
size_t setSocketBuffers(ENetHost* host, size_t bytes);

}  // namespace online
