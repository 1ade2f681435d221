#pragma once
// A UDP forwarder between clients and the relay on loopback that loses datagrams on purpose: each
// one, in either direction, is dropped with the given probability, drawn from the proxy's own
// seeded stream. Every client source address gets a socket of its own towards the relay, so the
// relay still sees one peer per client.
//
// It runs in a thread of the test process: the counters are then plain reads for the test, and
// nothing extra has to be started, found or cleaned up after a crash. The thread allocates nothing
// (the test forks `hearts` devices while it runs) and every socket it opens is close-on-exec, so
// the devices inherit none of them.
#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace relaytest {

class LossyProxy {
 public:
  struct Counts {
    uint64_t forwarded = 0;
    uint64_t dropped = 0;  // on purpose, or refused by the kernel on the way out
  };

  // Listens on a free loopback port and forwards to 127.0.0.1:`relayPort`. `loss` is in [0, 1].
  explicit LossyProxy(uint16_t relayPort, double loss = 0.1, uint64_t seed = 1);
  ~LossyProxy();
  LossyProxy(const LossyProxy&) = delete;
  LossyProxy& operator=(const LossyProxy&) = delete;

  bool started() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  double loss() const { return loss_; }
  Counts towardsRelay() const { return {upForwarded_.load(), upDropped_.load()}; }
  Counts towardsClients() const { return {downForwarded_.load(), downDropped_.load()}; }
  int clients() const { return clientCount_.load(); }
  // The counters in one line, for a test's output.
  std::string summary() const;
  // Whether the proxy saw enough traffic that it losing none would be a one in 10^13 chance, yet
  // lost none in some direction: then the loss was not in the clients' way.
  bool lostTooLittle() const;
  // Ends the thread and closes every socket; returns at once when it is stopped already.
  void stop();

  // HEARTS_TEST_LOSS, the loss the tests' devices go through: nothing when it is unset or empty;
  // `error` says what is wrong with a value that is no number from 0 to 1.
  static std::optional<double> lossFromEnvironment(std::string& error);

 private:
  // Enough for any test's tables, reconnections included; a datagram from one more source is lost.
  static constexpr int kMaxClients = 256;
  struct Client {
    sockaddr_in address{};
    int fd = -1;  // connected to the relay
  };

  void run();
  void fromClients();
  void fromRelay(const Client& client);
  Client* clientFor(const sockaddr_in& from);
  bool lose();

  double loss_;
  sockaddr_in relay_{};
  uint16_t port_ = 0;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::array<Client, kMaxClients> clients_{};
  std::mt19937_64 random_;
  std::array<uint8_t, 65536> buffer_{};
  std::atomic<bool> stopping_{false};
  std::atomic<int> clientCount_{0};
  std::atomic<uint64_t> upForwarded_{0}, upDropped_{0}, downForwarded_{0}, downDropped_{0};
  std::thread thread_;
};

}  // namespace relaytest
