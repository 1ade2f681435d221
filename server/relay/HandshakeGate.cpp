#include "server/relay/HandshakeGate.h"

#include <enet/enet.h>

namespace relay {

bool HandshakeGate::admit(uint32_t host) {
  int& n = pending_[host];
  if (n >= maxPending_) {
    ++refused_;
    return false;
  }
  ++n;
  return true;
}

void HandshakeGate::finished(uint32_t host) {
  auto it = pending_.find(host);
  if (it == pending_.end()) return;
  if (--it->second <= 0) pending_.erase(it);
}

void HandshakeGate::sweep(ENetHost* enetHost, Clock::time_point now) {
  slots_.resize(enetHost->peerCount);
  pending_.clear();
  pendingTotal_ = 0;
  for (size_t i = 0; i < enetHost->peerCount; ++i) {
    ENetPeer& peer = enetHost->peers[i];
    Slot& slot = slots_[i];
    // A peer that acknowledged the handshake waits only for its connect event, which the relay
    // takes in the same pass; only one that never answered is given up.
    const bool underWay = peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                          peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
                          peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
    if (!underWay) {
      slot.pending = false;
      continue;
    }
    if (!slot.pending || slot.connectID != peer.connectID) {
      slot = {peer.connectID, true, now};
    } else if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && now - slot.since >= timeout_) {
      // Nobody was told of this peer yet, so it goes without an event and without a word on the wire.
      enet_peer_reset(&peer);
      slot.pending = false;
      ++givenUp_;
      continue;
    }
    ++pending_[peer.address.host];
    ++pendingTotal_;
  }
}

}  // namespace relay
