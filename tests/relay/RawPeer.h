#pragma once
// A bare ENet connection to the relay that sends whatever bytes a test hands it: the way to show
// what the service does with frames no RealtimeClient would ever send.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/EnetLibrary.h"

struct _ENetHost;
struct _ENetPeer;

namespace relaytest {

class RawPeer {
 public:
  // `localAddress`: the loopback address to send from (127.0.0.1 unless told), so that a test can
  // stand for a second machine.
  explicit RawPeer(const char* localAddress = nullptr);
  ~RawPeer();
  bool connect(uint16_t port);
  // Queues a frame and puts it on the wire, without reading anything: until poll() the peer takes
  // in nothing and acknowledges nothing, as a peer that stopped reading would.
  void send(const std::vector<uint8_t>& frame);
  // Puts only the first fragment of a frame of `totalLength` bytes on the wire, as one datagram
  // in ENet's own format: the rest never follows.
  void sendFirstFragment(uint32_t totalLength);
  // Services for up to `ms`, or until `enough` frames came; returns frames received meanwhile.
  // Sets disconnected()/reason().
  std::vector<std::vector<uint8_t>> poll(int ms, size_t enough = SIZE_MAX);
  // Goes away without a word, as a crashed or unplugged device would.
  void vanish();
  bool disconnected() const { return disconnected_; }
  uint32_t reason() const { return reason_; }

 private:
  online::EnetLibrary enet_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool disconnected_ = false;
  uint32_t reason_ = 0;
};

}  // namespace relaytest
