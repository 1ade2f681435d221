// The lossy proxy the online tables are also run through: datagrams echoed back through it arrive
// or are lost as its loss says, its counters tell exactly which, and each client keeps a socket of
// its own towards the far end.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "LossyProxy.h"

using relaytest::LossyProxy;

namespace {

// A bound loopback UDP socket, closed with the test.
class Udp {
 public:
  Udp() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = at(0);
    socklen_t size = sizeof a;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~Udp() { close(fd_); }
  Udp(const Udp&) = delete;
  Udp& operator=(const Udp&) = delete;

  static sockaddr_in at(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
  }
  uint16_t port() const { return port_; }
  void sendTo(const sockaddr_in& to, uint32_t value) {
    sendto(fd_, &value, sizeof value, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // The next datagram within a second, and where it came from.
  bool receive(uint32_t& value, sockaddr_in& from) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return false;
    socklen_t size = sizeof from;
    return recvfrom(fd_, &value, sizeof value, 0, reinterpret_cast<sockaddr*>(&from), &size) == sizeof value;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Waits (bounded) until the proxy has decided the fate of `total` datagrams in one direction.
bool decided(const std::function<LossyProxy::Counts()>& counts, uint64_t total) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    const LossyProxy::Counts c = counts();
    if (c.forwarded + c.dropped >= total) return c.forwarded + c.dropped == total;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

// Client -> proxy -> echo -> proxy -> client, in batches small enough for the sockets' buffers, so
// that every datagram is lost by the proxy or by nobody.
TEST(LossyProxy, LosesAsManyDatagramsEachWayAsItsLossSays) {
  struct Case {
    double loss;
    uint64_t datagrams;
    double least, most;  // the share dropped in each direction
  };
  // For 0.1: four thousand draws, whose share lies within 0.07..0.13 but for odds below one in 10^6.
  for (const Case c : {Case{0, 2000, 0, 0}, Case{1, 500, 1, 1}, Case{0.1, 4000, 0.07, 0.13}}) {
    SCOPED_TRACE("loss " + std::to_string(c.loss));
    Udp client, echo;
    LossyProxy proxy(echo.port(), c.loss, 7);
    ASSERT_TRUE(proxy.started());
    const sockaddr_in toProxy = Udp::at(proxy.port());
    uint64_t sent = 0, echoed = 0, back = 0;
    std::set<uint32_t> seen;
    while (sent < c.datagrams) {
      const uint64_t batch = std::min<uint64_t>(100, c.datagrams - sent);
      for (uint64_t i = 0; i < batch; ++i) client.sendTo(toProxy, static_cast<uint32_t>(sent++));
      ASSERT_TRUE(decided([&] { return proxy.towardsRelay(); }, sent));
      while (echoed < proxy.towardsRelay().forwarded) {
        uint32_t value = 0;
        sockaddr_in from{};
        ASSERT_TRUE(echo.receive(value, from)) << "a forwarded datagram never reached the echo";
        echo.sendTo(from, value);
        ++echoed;
      }
      ASSERT_TRUE(decided([&] { return proxy.towardsClients(); }, echoed));
      while (back < proxy.towardsClients().forwarded) {
        uint32_t value = 0;
        sockaddr_in from{};
        ASSERT_TRUE(client.receive(value, from)) << "a forwarded echo never came back";
        EXPECT_EQ(ntohs(from.sin_port), proxy.port()) << "answers come from the proxy's own port";
        EXPECT_TRUE(seen.insert(value).second) << "datagram " << value << " came back twice";
        ++back;
      }
    }
    const LossyProxy::Counts up = proxy.towardsRelay(), down = proxy.towardsClients();
    EXPECT_EQ(up.forwarded + up.dropped, c.datagrams);
    EXPECT_EQ(down.forwarded + down.dropped, up.forwarded);
    EXPECT_EQ(back, down.forwarded);
    const double upShare = double(up.dropped) / double(c.datagrams);
    EXPECT_GE(upShare, c.least);
    EXPECT_LE(upShare, c.most);
    if (up.forwarded > 0) {
      const double downShare = double(down.dropped) / double(up.forwarded);
      EXPECT_GE(downShare, c.least);
      EXPECT_LE(downShare, c.most);
    }
    EXPECT_EQ(proxy.clients(), 1);
  }
}

// The relay tells its peers apart by address: two clients of the proxy must reach it from two, and
// each hear only its own answers.
TEST(LossyProxy, GivesEachClientASocketOfItsOwn) {
  Udp first, second, echo;
  LossyProxy proxy(echo.port(), 0);
  ASSERT_TRUE(proxy.started());
  const sockaddr_in toProxy = Udp::at(proxy.port());
  first.sendTo(toProxy, 1);
  second.sendTo(toProxy, 2);
  first.sendTo(toProxy, 3);
  std::set<uint16_t> sources;
  for (int i = 0; i < 3; ++i) {
    uint32_t value = 0;
    sockaddr_in from{};
    ASSERT_TRUE(echo.receive(value, from));
    sources.insert(ntohs(from.sin_port));
    echo.sendTo(from, value + 100);
  }
  EXPECT_EQ(sources.size(), 2u);
  EXPECT_EQ(proxy.clients(), 2);
  std::multiset<uint32_t> firstHeard, secondHeard;
  for (int i = 0; i < 2; ++i) {
    uint32_t value = 0;
    sockaddr_in from{};
    ASSERT_TRUE(first.receive(value, from));
    firstHeard.insert(value);
  }
  uint32_t value = 0;
  sockaddr_in from{};
  ASSERT_TRUE(second.receive(value, from));
  secondHeard.insert(value);
  EXPECT_EQ(firstHeard, (std::multiset<uint32_t>{101, 103}));
  EXPECT_EQ(secondHeard, (std::multiset<uint32_t>{102}));
}

TEST(LossyProxy, ReadsItsLossFromTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: unset
    bool refused;
    double loss;  // when given and accepted
  };
  for (const Case c : {Case{nullptr, false, -1}, Case{"", false, -1}, Case{"0.1", false, 0.1}, Case{"1", false, 1},
                       Case{"0", false, 0}, Case{"1.5", true, -1}, Case{"-0.1", true, -1}, Case{"ten", true, -1},
                       Case{"0.1x", true, -1}, Case{"nan", true, -1}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value)
      setenv("HEARTS_TEST_LOSS", c.value, 1);
    else
      unsetenv("HEARTS_TEST_LOSS");
    std::string error;
    const auto loss = LossyProxy::lossFromEnvironment(error);
    EXPECT_EQ(!error.empty(), c.refused) << error;
    EXPECT_EQ(loss.has_value(), c.loss >= 0);
    if (loss) {
      EXPECT_DOUBLE_EQ(*loss, c.loss);
    }
  }
  unsetenv("HEARTS_TEST_LOSS");
}
