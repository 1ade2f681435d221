#pragma once
// Guards the peer slots against unfinished handshakes. A connection request costs ENet a slot and
// a few reply datagrams before anything shows that its sender is real, so one address may only
// have a few requests under way at once: the rest are dropped unanswered before ENet sees them,
// which holds no state and reflects nothing. Handshakes that do not finish are given up after a
// short time rather than ENet's own timeouts of many seconds.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct _ENetHost;

namespace relay {

class HandshakeGate {
 public:
  using Clock = std::chrono::steady_clock;

  HandshakeGate(int maxPendingPerAddress, std::chrono::milliseconds timeout)
      : maxPending_(maxPendingPerAddress), timeout_(timeout) {}

  // A connection request from `host` (an IPv4 address as ENet keeps it): false to drop it unseen.
  bool admit(uint32_t host);
  // A handshake from `host` finished: the peer is connected.
  void finished(uint32_t host);
  // Recounts the handshakes under way from ENet's peer table and gives up those past the timeout.
  void sweep(_ENetHost* enetHost, Clock::time_point now);

  uint64_t refused() const { return refused_; }
  uint64_t givenUp() const { return givenUp_; }
  size_t pending() const { return pendingTotal_; }

 private:
  struct Slot {
    uint32_t connectID = 0;
    bool pending = false;
    Clock::time_point since;
  };

  int maxPending_;
  std::chrono::milliseconds timeout_;
  // Between sweeps a request let through counts as under way until its peer connects, even when
  // ENet turned it away; the next sweep sets the counts right.
  std::unordered_map<uint32_t, int> pending_;
  std::vector<Slot> slots_;
  size_t pendingTotal_ = 0;
  uint64_t refused_ = 0;
  uint64_t givenUp_ = 0;
};

}  // namespace relay
