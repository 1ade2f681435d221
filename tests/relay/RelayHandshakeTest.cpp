// Connections that take a slot and go no further, against the real hearts-relay: connection
// requests that never finish the handshake, and connections that never say hello. The attacks
// come from other loopback addresses (127.0.0.2, 127.0.0.3), standing for other machines; the real
// players connect from 127.0.0.1.
#include <thread>

#include "ConnectFlood.h"
#include "RelayTestFixture.h"
#include "SilentCrowd.h"

namespace relaytest {
namespace {

using namespace online;

class RelayHandshakeTest : public RelayTest {};

TEST_F(RelayHandshakeTest, ARealClientConnectsDuringAConnectFloodFromOneAddress) {
  ConnectFlood flood("127.0.0.2");
  ASSERT_TRUE(flood.ok());
  // 4,100 requests in a second: more than every slot the relay has (4,064). The attacker goes on
  // reading a while after, so that whatever the flood drew back is counted.
  constexpr int kRequests = 4100;
  std::thread attacker([&] { flood.run(port(), kRequests, 1.0, 2.5); });
  // The client comes when a relay without limits would have no slot left for it.
  while (flood.sent() < 4070) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  TestClient real;
  ASSERT_TRUE(real.client.connect({"127.0.0.1", port()}, "v-test"));
  // Two seconds of real time are generous for a connection on loopback, and far from the twenty
  // that ENet's own handshake timeouts would keep the slots taken.
  const bool connected = pumpUntil(
      {&real}, [&] { return real.client.inLobby(); }, std::chrono::seconds(2));
  attacker.join();
  EXPECT_TRUE(connected);
  EXPECT_EQ(flood.sent(), kRequests);
  // A few handshakes under way at a time, each answered a few times before it is given up: the
  // flood cannot have the relay send much to the address it names.
  EXPECT_LT(flood.replies(), 200);

  const std::string status = relay->status();
  EXPECT_GT(statusValue(status, "handshakes_refused"), 4000) << status;
  EXPECT_GT(statusValue(status, "handshakes_given_up"), 0) << status;
  EXPECT_EQ(statusValue(status, "handshakes"), 0) << status << ": every unfinished one was given up";
  EXPECT_TRUE(real.client.isConnectedAndReady());
}

TEST_F(RelayHandshakeTest, AClientSharingTheFloodingAddressGetsInOnceTheFloodEnds) {
  // The same flood from the client's own address takes that address's few handshakes: the client
  // may have to wait for the flood's to be given up, but not for ENet's own timeouts.
  ConnectFlood flood("127.0.0.1");
  ASSERT_TRUE(flood.ok());
  std::thread attacker([&] { flood.run(port(), 4100, 1.0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  TestClient real;
  ASSERT_TRUE(real.client.connect({"127.0.0.1", port()}, "v-test"));
  const bool connected = pumpUntil(
      {&real}, [&] { return real.client.inLobby(); }, std::chrono::seconds(10));
  attacker.join();
  EXPECT_TRUE(connected);
}

class RelaySilentPeerTest : public RelayTest {
 protected:
  std::vector<std::string> relayArgs() const override {
    return {"--max-peers", "24", "--max-peers-per-address", "8", "--hello-timeout-ms", "1000", "--log-limit", "3"};
  }
};

TEST_F(RelaySilentPeerTest, SilentConnectionsDoNotLockOutRealPlayers) {
  // Forty connections from each of two addresses that never say hello: more than the relay's 24
  // slots, but each address gets only its 8.
  SilentCrowd first("127.0.0.2", 40), second("127.0.0.3", 40);
  ASSERT_TRUE(first.connect(port()));
  ASSERT_TRUE(second.connect(port()));
  const auto serviceBoth = [&](int ms) {
    for (int t = 0; t < ms; t += 20) {
      first.service(10);
      second.service(10);
    }
  };
  serviceBoth(500);
  EXPECT_EQ(first.connected(), 8);
  EXPECT_EQ(second.connected(), 8);

  TestClient real;
  ASSERT_TRUE(connectToLobby(real, port()));

  // After the hello window every silent one is gone, and those that try again get only their
  // address's share once more.
  serviceBoth(2500);
  EXPECT_GE(first.closedFor(uint32_t(DisconnectReason::ProtocolMismatch)), 8);
  EXPECT_GE(second.closedFor(uint32_t(DisconnectReason::ProtocolMismatch)), 8);
  EXPECT_LE(first.open(), 8);
  EXPECT_LE(second.open(), 8);
  TestClient another;
  EXPECT_TRUE(connectToLobby(another, port()));
  EXPECT_TRUE(real.client.isConnectedAndReady());

  // Each drop was one line until the limit; the rest wait for the window's count.
  const std::string log = relay->output();
  size_t lines = 0;
  for (size_t at = log.find(") dropped: protocol mismatch"); at != std::string::npos;
       at = log.find(") dropped: protocol mismatch", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << log;
}

}  // namespace
}  // namespace relaytest
