#include "RawPeer.h"

#include <enet/enet.h>

#include <chrono>

namespace relaytest {

RawPeer::RawPeer() { host_ = enet_host_create(nullptr, 1, 1, 0, 0); }

RawPeer::~RawPeer() {
  if (peer_ && !disconnected_) enet_peer_disconnect_now(peer_, 0);
  if (host_) enet_host_destroy(host_);
}

bool RawPeer::connect(uint16_t port) {
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  peer_ = enet_host_connect(host_, &a, 1, 0);
  ENetEvent ev;
  return peer_ && enet_host_service(host_, &ev, 3000) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT;
}

void RawPeer::vanish() {
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  disconnected_ = true;
}

void RawPeer::send(const std::vector<uint8_t>& frame) {
  enet_peer_send(peer_, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
  enet_host_flush(host_);
}

std::vector<std::vector<uint8_t>> RawPeer::poll(int ms) {
  std::vector<std::vector<uint8_t>> frames;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ENetEvent ev;
  while (!disconnected_ && std::chrono::steady_clock::now() < deadline) {
    if (enet_host_service(host_, &ev, 5) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      frames.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      disconnected_ = true;
      reason_ = ev.data;
    }
  }
  return frames;
}

}  // namespace relaytest
