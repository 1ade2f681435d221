#include "ConnectFlood.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace relaytest {
namespace {

// What enet_host_connect sends first, with the settings of a client that asks for one channel.
std::vector<uint8_t> connectDatagram(uint32_t connectID) {
  ENetProtocolHeader header{};
  header.peerID = htons(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME});
  header.sentTime = htons(static_cast<uint16_t>(connectID));
  ENetProtocolConnect c{};
  c.header.command = int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE};
  c.header.channelID = 0xFF;
  c.header.reliableSequenceNumber = htons(1);
  c.outgoingPeerID = htons(0);
  c.incomingSessionID = 0xFF;
  c.outgoingSessionID = 0xFF;
  c.mtu = htonl(ENET_HOST_DEFAULT_MTU);
  c.windowSize = htonl(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  c.channelCount = htonl(1);
  c.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  c.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  c.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  c.connectID = connectID;
  std::vector<uint8_t> out(sizeof header + sizeof c);
  std::memcpy(out.data(), &header, sizeof header);
  std::memcpy(out.data() + sizeof header, &c, sizeof c);
  return out;
}

}  // namespace

ConnectFlood::ConnectFlood(const char* fromAddress) {
  fd_ = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd_ < 0) return;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, fromAddress, &local.sin_addr);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  fcntl(fd_, F_SETFL, O_NONBLOCK);
}

ConnectFlood::~ConnectFlood() {
  if (fd_ >= 0) ::close(fd_);
}

void ConnectFlood::run(uint16_t port, int count, double seconds, double linger) {
  if (fd_ < 0) return;
  sockaddr_in relay{};
  relay.sin_family = AF_INET;
  relay.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &relay.sin_addr);
  std::mt19937 rng(std::random_device{}());
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto spacing = std::chrono::duration<double>(seconds / std::max(1, count));
  const auto drain = [&] {
    uint8_t buffer[ENET_PROTOCOL_MAXIMUM_MTU];
    while (recv(fd_, buffer, sizeof buffer, 0) > 0) ++replies_;
  };
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(spacing * i));
    const std::vector<uint8_t> d = connectDatagram(static_cast<uint32_t>(rng()));
    if (sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&relay), sizeof relay) > 0) ++sent_;
    drain();
  }
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(linger));
  do {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (Clock::now() < end);
}

}  // namespace relaytest
