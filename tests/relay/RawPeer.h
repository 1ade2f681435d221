#pragma once
// A bare ENet connection to the relay that sends whatever bytes a test hands it: the way to show
// what the service does with frames no RealtimeClient would ever send.
#include <cstdint>
#include <vector>

#include "online/EnetLibrary.h"

struct _ENetHost;
struct _ENetPeer;

namespace relaytest {

class RawPeer {
 public:
  RawPeer();
  ~RawPeer();
  bool connect(uint16_t port);
  void send(const std::vector<uint8_t>& frame);
  // Services for up to `ms`; returns frames received meanwhile. Sets disconnected()/reason().
  std::vector<std::vector<uint8_t>> poll(int ms);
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
