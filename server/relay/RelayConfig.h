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
  // Lines of one kind (one refusal or drop reason) printed per log window; the rest are counted.
  unsigned logLimit = 20;
  double statusIntervalSeconds = 0;  // 0: status only on SIGUSR1
  uint32_t peerTimeoutMs = 10000;    // silence after which a peer counts as gone
  // A connected peer that has not said hello by then is dropped: the game's client says it at once.
  uint32_t helloTimeoutMs = 2000;
  // A transport handshake that is not finished by then is given up, freeing its slot.
  uint32_t handshakeTimeoutMs = 1500;
  // Per IP address: connections of every state together, and unfinished handshakes among them.
  int maxPeersPerAddress = 64;
  int maxPendingPerAddress = 16;
  // Flood control: frames per second a peer may send on average, the burst it may send at once, and
  // how many frames (and bytes) beyond that are held back before the peer is dropped.
  double floodRate = 200;
  double floodBurst = 400;
  size_t floodBacklog = 1000;
  size_t floodBacklogBytes = 256 * 1024;
  // What is queued to one peer and not yet acknowledged; a peer past it is dropped. Room for a joiner
  // of a room that keeps all it may (256 calls of a whole frame each) and its description.
  size_t peerQueueBytes = 2 * 1024 * 1024;
  // All the relay holds for its peers: queued frames, held-back frames and kept calls.
  size_t memoryBudgetBytes = size_t{256} * 1024 * 1024;
  // Under load, passes over the socket start at least this far apart (0: back to back), so that
  // what a peer is due in that time goes out in one datagram.
  uint32_t tickUs = 500;
  // The socket's kernel buffers each way; ENet's own 256 KiB unless told. A larger one turns a
  // burst the relay cannot take at once into delay rather than drops (and the senders' resends).
  size_t socketBufferBytes = size_t{256} * 1024;
  // Hosts (threads, each with its own ENet host and socket) of this process; 1: a single host that
  // never sends anyone elsewhere. Host i listens on hostPorts[i], or on port + i when none are given.
  int hosts = 1;
  std::vector<uint16_t> hostPorts;
  std::vector<int> pinCores;  // host i's thread runs on pinCores[i] when given
  // The address clients are sent to for a room on another host (default: the bind address).
  std::string nodeAddress;
  // Redis shared with the other relay processes (empty host: this process alone).
  std::string redisHost;
  uint16_t redisPort = 0;
  // How long a name stays held for a creator sent to another host.
  uint32_t reservationMs = 5000;
};

// Reads the command line into `config`. Returns false with a message in `error` for bad input;
// sets `help` when --help was given.
bool parseRelayArgs(const std::vector<std::string>& args, RelayConfig& config, bool& help, std::string& error);
const char* relayUsage();

}  // namespace relay
