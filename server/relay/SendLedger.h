#pragma once
// What one peer has been sent and not yet acknowledged: the bytes the relay holds for it. ENet
// reports each packet done (acknowledged, or dropped with its peer) through the packet's free
// callback, which may come after the peer's session is gone, so the ledger outlives the session
// until its last packet is done.
#include <cstddef>

#include "server/relay/HeldBytes.h"
#include "server/relay/SharedFrame.h"

struct _ENetPacket;

namespace relay {

class SendLedger {
 public:
  // What the transport keeps for a queued frame besides its bytes, allocations included: a packet
  // record, and a command record per fragment, counted as one per KiB of frame (a little more than
  // ENet makes at its usual MTU). A flood of tiny frames counts for what it costs.
  static constexpr size_t overhead(size_t frameBytes) { return 64 + 112 * (1 + frameBytes / 1024); }

  // A ledger whose one reference is the caller's (the session).
  static SendLedger* make(HeldBytes& held) { return new SendLedger(held); }
  void release();

  // Bytes queued to the peer and not yet done.
  size_t queued() const { return queued_; }
  static size_t cost(const SharedFrame& frame) { return frame.size() + overhead(frame.size()); }
  // A reliable packet carrying `frame`, charged to this ledger until ENet is done with it. The
  // caller hands it to enet_peer_send, or destroys it when that fails.
  _ENetPacket* packet(SharedFrame& frame);

 private:
  explicit SendLedger(HeldBytes& held) : held_(&held) {}
  static void done(_ENetPacket* packet);

  size_t refs_ = 1;  // the session, and one per packet not yet done
  size_t queued_ = 0;
  HeldBytes* held_;
};

}  // namespace relay
