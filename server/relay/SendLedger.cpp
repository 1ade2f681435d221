/*
 * Ties each ENet packet to the frame it points into and the ledger charged for it: packet() takes
 * both references and adds the charges, done() takes them back by the same formulas.
 */
#include "server/relay/SendLedger.h"

#include <enet/enet.h>

namespace relay {

void SendLedger::release() {
  if (--refs_ == 0) delete this;
}

ENetPacket* SendLedger::packet(SharedFrame& frame) {
  ENetPacket* p =
      enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_NO_ALLOCATE);
  if (!p) return nullptr;
  p->userData = this;
  p->freeCallback = &SendLedger::done;
  frame.retain();
  ++refs_;
  queued_ += cost(frame);
  held_->transport += overhead(frame.size());
  return p;
}

void SendLedger::done(ENetPacket* p) {
  auto* ledger = static_cast<SendLedger*>(p->userData);
  SharedFrame* frame = SharedFrame::fromData(p->data);
  ledger->queued_ -= cost(*frame);
  ledger->held_->transport -= overhead(frame->size());
  // Released after its size was read; the ledger goes last, as this may delete it.
  frame->release();
  ledger->release();
}

}  // namespace relay
