#pragma once
// A look at one raw ENet datagram before ENet handles it: which peer slot it is for, whether it asks
// for a new connection, and the largest frame its commands carry or, for a fragment, announce.
// ENet allocates a fragmented frame's whole length when its first fragment arrives, so this is the
// one place where a frame's size can be checked before anything is held for it.
#include <cstddef>
#include <cstdint>

namespace relay {

struct DatagramScan {
  static constexpr uint16_t kNoPeer = 0xFFF;  // the slot a connection request names

  bool readable = false;  // long enough for a header
  uint16_t peerID = kNoPeer;
  bool connect = false;  // its first command is a connection request
  size_t largestFrame = 0;
};

DatagramScan scanDatagram(const uint8_t* data, size_t size);

}  // namespace relay
