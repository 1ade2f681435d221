// What the relay reads of a raw datagram before ENet does: the peer it names, a connection
// request, and the largest frame it carries or announces, for well-formed and broken datagrams.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "server/relay/DatagramScan.h"

namespace {

using relay::DatagramScan;
using relay::scanDatagram;

class Datagram {
 public:
  Datagram(uint16_t peerID, bool sentTime) {
    u16(static_cast<uint16_t>(peerID | (sentTime ? int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME} : 0) |
                              1 << int{ENET_PROTOCOL_HEADER_SESSION_SHIFT}));
    if (sentTime) u16(1234);
  }
  Datagram& command(uint8_t number) {
    bytes.push_back(number | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
    bytes.push_back(0);
    u16(1);
    return *this;
  }
  Datagram& u16(uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
    return *this;
  }
  Datagram& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
  Datagram& data(size_t n) {
    bytes.insert(bytes.end(), n, 0xAB);
    return *this;
  }
  Datagram& reliable(uint16_t length) { return command(ENET_PROTOCOL_COMMAND_SEND_RELIABLE).u16(length).data(length); }
  Datagram& fragment(uint16_t length, uint32_t total) {
    return command(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT)
        .u16(1)
        .u16(length)
        .u32(total / length + 1)
        .u32(0)
        .u32(total)
        .u32(0)
        .data(length);
  }
  Datagram& connect() {
    command(ENET_PROTOCOL_COMMAND_CONNECT);
    return data(sizeof(ENetProtocolConnect) - sizeof(ENetProtocolCommandHeader));
  }
  std::vector<uint8_t> bytes;
};

TEST(DatagramScanTest, ReadsPeerRequestAndLargestFrame) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool readable;
    uint16_t peer;
    bool connect;
    size_t largest;
  };
  Datagram compressed(7, true);
  compressed.bytes[0] |= uint8_t(ENET_PROTOCOL_HEADER_FLAG_COMPRESSED >> 8);
  compressed.fragment(1000, 60000);
  Datagram truncated(7, true);
  truncated.fragment(1000, 60000);
  truncated.bytes.resize(truncated.bytes.size() - 1000 - 4);  // cut inside the fragment's header
  const Case cases[] = {
      {"connection request", Datagram(0xFFF, true).connect().bytes, true, DatagramScan::kNoPeer, true, 0},
      {"a peerless datagram of another command", Datagram(0xFFF, false).reliable(10).bytes, true, DatagramScan::kNoPeer,
       false, 10},
      {"small frames", Datagram(7, true).reliable(10).reliable(300).bytes, true, 7, false, 300},
      {"no sent time", Datagram(7, false).reliable(20).bytes, true, 7, false, 20},
      {"first fragment of a large frame", Datagram(7, true).reliable(10).fragment(1000, 60000).bytes, true, 7, false,
       60000},
      {"a length past the datagram's end",
       Datagram(7, true).reliable(10).command(ENET_PROTOCOL_COMMAND_SEND_RELIABLE).u16(5000).data(10).bytes, true, 7,
       false, 5000},
      {"compressed: ENet reads nothing", compressed.bytes, true, 7, false, 0},
      {"truncated fragment", truncated.bytes, true, 7, false, 0},
      {"one byte", {0x01}, false, DatagramScan::kNoPeer, false, 0},
  };
  for (const Case& c : cases) {
    const DatagramScan scan = scanDatagram(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(scan.readable, c.readable) << c.what;
    EXPECT_EQ(scan.peerID, c.peer) << c.what;
    EXPECT_EQ(scan.connect, c.connect) << c.what;
    EXPECT_EQ(scan.largestFrame, c.largest) << c.what;
  }
}

}  // namespace
