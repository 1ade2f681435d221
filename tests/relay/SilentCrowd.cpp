/*
 * Opens a batch of ENet connections from one client host and counts what becomes of them.
 * connect() only sends the requests; the handshakes finish and the counters move in service(),
 * which has to run afterwards. A peer's data pointer marks a connection that was made, so its end
 * lowers the open count once.
 */
#include "SilentCrowd.h"

#include <enet/enet.h>

#include <chrono>

namespace relaytest {

SilentCrowd::SilentCrowd(const char* fromAddress, int size) : size_(size) {
  ENetAddress local{};
  // The port stays 0 from the zeroed struct, so the system picks a free one.
  enet_address_set_host_ip(&local, fromAddress);
  host_ = enet_host_create(&local, static_cast<size_t>(size), 1, 0, 0);
}

SilentCrowd::~SilentCrowd() {
  if (host_) enet_host_destroy(host_);
}

bool SilentCrowd::connect(uint16_t port) {
  if (!host_) return false;
  ENetAddress relay{};
  enet_address_set_host_ip(&relay, "127.0.0.1");
  relay.port = port;
  for (int i = 0; i < size_; ++i)
    if (!enet_host_connect(host_, &relay, 1, 0)) return false;
  enet_host_flush(host_);
  return true;
}

void SilentCrowd::service(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ENetEvent ev;
  while (std::chrono::steady_clock::now() < deadline) {
    // Waits at most 5 ms, so the deadline is checked often even when nothing arrives.
    if (enet_host_service(host_, &ev, 5) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      ev.peer->data = this;
      ++connected_;
      ++open_;
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer->data) {
      // A request that never got through also ends in a disconnect; only connections that were
      // made count here.
      ev.peer->data = nullptr;
      --open_;
      ++closedFor_[ev.data];
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(ev.packet);
    }
  }
}

}  // namespace relaytest
