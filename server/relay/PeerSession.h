#pragma once
// What the relay keeps for one connected peer.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "online/RealtimeValue.h"
#include "server/relay/FloodGate.h"

struct _ENetPeer;

namespace relay {

class RelayRoom;

struct PeerSession {
  PeerSession(_ENetPeer* p, std::string addr, const FloodGate& g) : peer(p), address(std::move(addr)), gate(g) {}

  _ENetPeer* peer;
  std::string address;  // "ip:port", the only thing besides the actor number the log shows
  FloodGate::Clock::time_point connectedAt = FloodGate::Clock::now();
  bool counted = false;  // holds one of the slots under the connection limit
  bool welcomed = false;
  bool closing = false;  // dropped by us; its frames are ignored until the transport lets go
  std::string gameVersion;
  bool inLobby = false;
  RelayRoom* room = nullptr;
  int32_t actor = 0;
  std::string nickname;
  online::Properties properties;
  FloodGate gate;
  std::deque<std::vector<uint8_t>> backlog;  // frames held back by the flood gate, in arrival order

  std::string label() const {
    return actor != 0 ? "actor " + std::to_string(actor) + " (" + address + ")" : "peer (" + address + ")";
  }
};

}  // namespace relay
