#include "RawPeer.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cstring>

namespace relaytest {

RawPeer::RawPeer(const char* localAddress) {
  ENetAddress local{};
  if (localAddress) enet_address_set_host_ip(&local, localAddress);
  host_ = enet_host_create(localAddress ? &local : nullptr, 1, 1, 0, 0);
}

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
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
  // Once the relay has dropped this peer ENet takes nothing more, and the packet stays ours.
  if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_);
}

void RawPeer::sendFirstFragment(uint32_t totalLength) {
  constexpr uint16_t kPiece = 1024;
  // What enet_peer_send would put first on the wire for a frame of that length.
  uint8_t datagram[sizeof(ENetProtocolHeader) + sizeof(ENetProtocolSendFragment) + kPiece] = {};
  ENetProtocolHeader header{};
  header.peerID = htons(static_cast<uint16_t>(peer_->outgoingPeerID | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME} |
                                              peer_->outgoingSessionID << int{ENET_PROTOCOL_HEADER_SESSION_SHIFT}));
  header.sentTime = htons(static_cast<uint16_t>(enet_time_get()));
  const uint16_t sequence = static_cast<uint16_t>(peer_->channels[0].outgoingReliableSequenceNumber + 1);
  ENetProtocolSendFragment fragment{};
  fragment.header.command = int{ENET_PROTOCOL_COMMAND_SEND_FRAGMENT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE};
  fragment.header.channelID = 0;
  fragment.header.reliableSequenceNumber = htons(sequence);
  fragment.startSequenceNumber = htons(sequence);
  fragment.dataLength = htons(kPiece);
  fragment.fragmentCount = htonl((totalLength + kPiece - 1) / kPiece);
  fragment.fragmentNumber = 0;
  fragment.totalLength = htonl(totalLength);
  fragment.fragmentOffset = 0;
  std::memcpy(datagram, &header, sizeof header);
  std::memcpy(datagram + sizeof header, &fragment, sizeof fragment);
  ENetBuffer buffer{datagram, sizeof datagram};
  enet_socket_send(host_->socket, &peer_->address, &buffer, 1);
}

std::vector<std::vector<uint8_t>> RawPeer::poll(int ms, size_t enough) {
  std::vector<std::vector<uint8_t>> frames;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ENetEvent ev;
  while (!disconnected_ && frames.size() < enough && std::chrono::steady_clock::now() < deadline) {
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
