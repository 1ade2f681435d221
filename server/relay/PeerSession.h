#pragma once
// What the relay keeps for one connected peer.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "online/RealtimeValue.h"
#include "server/relay/FloodGate.h"
#include "server/relay/SendLedger.h"

struct _ENetPeer;

namespace relay {

class RelayRoom;

struct PeerSession {
  PeerSession(_ENetPeer* p, std::string addr, const FloodGate& g, HeldBytes& held)
      : peer(p), address(std::move(addr)), gate(g), ledger(SendLedger::make(held)) {}
  ~PeerSession() { ledger->release(); }
  PeerSession(const PeerSession&) = delete;
  PeerSession& operator=(const PeerSession&) = delete;

  _ENetPeer* peer;
  std::string address;  // "ip:port", the only thing besides the actor number the log shows
  FloodGate::Clock::time_point connectedAt = FloodGate::Clock::now();
  bool counted = false;  // holds one of the slots under the connection limit
  bool welcomed = false;
  bool closing = false;    // dropped by us; its frames are ignored until the transport lets go
  bool overdrawn = false;  // went past what may be queued to it; dropped once the event at hand is done
  std::string gameVersion;
  bool inLobby = false;
  RelayRoom* room = nullptr;
  int32_t actor = 0;
  std::string nickname;
  online::Properties properties;
  FloodGate gate;
  std::deque<std::vector<uint8_t>> backlog;  // frames held back by the flood gate, in arrival order
  size_t backlogBytes = 0;
  SendLedger* ledger;  // what is queued to this peer

  std::string label() const {
    return actor != 0 ? "actor " + std::to_string(actor) + " (" + address + ")" : "peer (" + address + ")";
  }
};

}  // namespace relay
