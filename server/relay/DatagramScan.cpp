/*
 * Reads the header word, then steps from command to command by each one's fixed size plus its
 * payload, keeping the largest frame length seen. Bounds are checked before a field is read, and
 * nothing is changed. Where the walk cannot go on, the result holds what was gathered so far.
 */
#include "server/relay/DatagramScan.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>

namespace relay {
namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

DatagramScan scanDatagram(const uint8_t* data, size_t size) {
  DatagramScan scan;
  // The sent time is optional, so the two bytes before it are already a whole header.
  if (size < offsetof(ENetProtocolHeader, sentTime)) return scan;
  scan.readable = true;
  const uint16_t word = be16(data);
  // Clears the flag and session bits that share the word with the slot: 0x8FFF becomes 0xFFF,
  // which is kNoPeer.
  scan.peerID = word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  // Without a compressor of its own ENet drops a compressed datagram unread.
  if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return scan;
  size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader)
                                                           : offsetof(ENetProtocolHeader, sentTime);
  bool first = true;
  // The same walk ENet makes; where ENet would stop reading, so does this.
  while (at + sizeof(ENetProtocolCommandHeader) <= size) {
    const uint8_t* c = data + at;
    const uint8_t number = c[0] & ENET_PROTOCOL_COMMAND_MASK;
    if (number == ENET_PROTOCOL_COMMAND_NONE || number >= ENET_PROTOCOL_COMMAND_COUNT) break;
    const size_t commandSize = enet_protocol_command_size(number);
    if (at + commandSize > size) break;
    if (first) scan.connect = number == ENET_PROTOCOL_COMMAND_CONNECT;
    first = false;
    // carried is what follows the command in this datagram and moves the offset; frame is the full
    // length. They differ only for fragments: one may carry 1000 bytes of a frame of 50000.
    size_t carried = 0, frame = 0;
    switch (number) {
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        carried = frame = be16(c + offsetof(ENetProtocolSendReliable, dataLength));
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        carried = frame = be16(c + offsetof(ENetProtocolSendUnreliable, dataLength));
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        carried = frame = be16(c + offsetof(ENetProtocolSendUnsequenced, dataLength));
        break;
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        carried = be16(c + offsetof(ENetProtocolSendFragment, dataLength));
        frame = be32(c + offsetof(ENetProtocolSendFragment, totalLength));
        break;
      default: break;
    }
    scan.largestFrame = std::max(scan.largestFrame, frame);
    // A payload length reaching past the datagram ends the loop here, with its frame already
    // counted.
    at += commandSize + carried;
  }
  return scan;
}

}  // namespace relay
