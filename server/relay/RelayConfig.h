#pragma once
// Settings of one hearts-relay process, filled from the command line.
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeProtocol.h"
#include "server/relay/RelayLog.h"

namespace relay {

struct RelayConfig {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = online::kDefaultRelayPort;  // 0: any free port, printed at start-up
  int maxPeers = 4000;
  LogLevel logLevel = LogLevel::Info;
  double statusIntervalSeconds = 0;  // 0: status only on SIGUSR1
  uint32_t peerTimeoutMs = 10000;    // silence after which a peer counts as gone
  uint32_t handshakeTimeoutMs = 10000;
  // Flood control: frames per second a peer may send on average, the burst it may send at once, and
  // how many frames beyond that are held back before the peer is dropped.
  double floodRate = 200;
  double floodBurst = 400;
  size_t floodBacklog = 1000;
  // Under load, passes over the socket start at least this far apart (0: back to back), so that
  // what a peer is due in that time goes out in one datagram.
  uint32_t tickUs = 500;
};

// Reads the command line into `config`. Returns false with a message in `error` for bad input;
// sets `help` when --help was given.
bool parseRelayArgs(const std::vector<std::string>& args, RelayConfig& config, bool& help, std::string& error);
const char* relayUsage();

}  // namespace relay
