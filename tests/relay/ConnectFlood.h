#pragma once
// ENet connection requests from one address that never go on with the handshake: a plain UDP
// socket sending ENet's CONNECT datagrams, each with its own connection id, and counting what
// comes back. A peer slot is what each request asks for, and the replies are what a sender with a
// forged address would have the relay send to someone else.
#include <atomic>
#include <cstdint>

namespace relaytest {

class ConnectFlood {
 public:
  explicit ConnectFlood(const char* fromAddress);
  ~ConnectFlood();
  ConnectFlood(const ConnectFlood&) = delete;
  ConnectFlood& operator=(const ConnectFlood&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Sends `count` requests to 127.0.0.1:`port`, evenly over `seconds`, reading replies meanwhile
  // and for `linger` seconds after. Safe to run on a thread of its own.
  void run(uint16_t port, int count, double seconds, double linger = 0);
  int sent() const { return sent_; }
  int replies() const { return replies_; }

 private:
  int fd_ = -1;
  std::atomic<int> sent_{0};
  std::atomic<int> replies_{0};
};

}  // namespace relaytest
