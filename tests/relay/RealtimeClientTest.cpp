// The realtime client's own duties against the real hearts-relay: the background keep-alive,
// participant details, connecting to nothing, and a handshake that is never answered.
#include <enet/enet.h>

#include <set>

#include "LossyProxy.h"
#include "RelayTestFixture.h"

namespace relaytest {
namespace {

using namespace online;

class RealtimeClientTest : public RelayTest {
 protected:
  // A short peer timeout: a paused client that nobody serviced would be gone within it.
  std::vector<std::string> relayArgs() const override { return {"--peer-timeout-ms", "1500"}; }
};

TEST_F(RealtimeClientTest, APausedClientStaysForTheKeepAliveAndGetsWhatArrivedOnResume) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  a.clear();
  a.client.setBackgroundTimeout(5.0f);
  a.client.onApplicationPause(true);
  ASSERT_TRUE(b.client.call("onOtherPlayerPaused", CallTarget::Others, {int32_t(2), false}));
  // Three seconds: twice the service's timeout, so only the background thread keeps it alive.
  pumpUntil(
      {&b}, [] { return false; }, std::chrono::seconds(3));
  a.client.service();  // still paused: nothing is delivered
  EXPECT_TRUE(a.calls.empty());
  EXPECT_FALSE(b.has("left 1"));

  a.client.onApplicationPause(false);
  a.client.service();
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(a.calls[0].name, "onOtherPlayerPaused");
  EXPECT_TRUE(a.client.inRoom());
  EXPECT_TRUE(a.events.empty());
}

TEST_F(RealtimeClientTest, APausedClientIsDisconnectedWhenTheKeepAliveRunsOut) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  a.clear();
  a.client.setBackgroundTimeout(0.5f);
  a.client.onApplicationPause(true);
  ASSERT_TRUE(b.client.call("beforeExpiry", CallTarget::Others, {}));
  ASSERT_TRUE(pumpUntil({&b}, [&] { return b.has("left 1"); }));
  EXPECT_TRUE(b.client.isMasterClient());

  a.client.onApplicationPause(false);
  a.client.service();
  // What arrived before the end is delivered first, then the end itself.
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(a.events, std::vector<std::string>{"disconnected"});
  EXPECT_EQ(a.lastDisconnect, DisconnectReason::KeepAliveExpired);
  EXPECT_FALSE(a.client.isConnected());
  EXPECT_FALSE(a.client.inRoom());
}

TEST_F(RealtimeClientTest, NicknameAndPropertiesAreVisibleToTheOthers) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  a.client.setNickname("Ann");
  a.client.setPlayerProperties({{"isRealPlayer", true}});
  ASSERT_TRUE(pumpAll([&] {
    const ParticipantInfo* p = b.client.room()->find(1);
    return p && p->nickname == "Ann" && p->properties.count("isRealPlayer");
  }));
  EXPECT_TRUE(b.has("updated 1"));
  // A later joiner gets them with the room.
  TestClient& c = enter("room");
  const ParticipantInfo* ann = c.client.room()->find(1);
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->nickname, "Ann");
  EXPECT_EQ(ann->properties.at("isRealPlayer"), Value(true));
  EXPECT_EQ(c.client.participants().size(), 3u);
  EXPECT_EQ(c.client.localActor(), 3);
  EXPECT_EQ(c.client.maxPlayers(), 4);
}

TEST_F(RealtimeClientTest, OperationsBeyondTheProtocolBoundsAreNotSent) {
  TestClient& a = enter("room");
  EXPECT_FALSE(a.client.call(std::string(100, 'n'), CallTarget::Others, {}));
  EXPECT_FALSE(a.client.call("big", CallTarget::Others, {std::string(limits::kMaxTextBytes + 1, 'x')}));
  EXPECT_FALSE(a.client.call("many", CallTarget::Others, std::vector<Value>(limits::kMaxCallArgs + 1, int32_t(0))));
  settle();
  // The connection is untouched: nothing malformed ever left.
  EXPECT_TRUE(a.client.isConnectedAndReady());
  EXPECT_TRUE(a.client.call("fine", CallTarget::All, {}));
}

// A player who says a last thing and leaves at once, over a line that loses datagrams, and whose
// client is dropped straight after (the table's scene closing): the others still hear every
// word, in order, before the departure. Seeds of the proxy are fixed, so each case loses the same.
TEST_F(RealtimeClientTest, TheLastCallsBeforeLeavingArriveOverALossyLine) {
  TestClient& stays = enter("room");
  for (uint64_t seed : {3, 11, 29}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    LossyProxy proxy(port(), 0.3, seed);
    ASSERT_TRUE(proxy.started());
    auto leaver = std::make_unique<TestClient>("leaver");
    ASSERT_TRUE(connectToLobby(*leaver, proxy.port()));
    ASSERT_TRUE(leaver->client.joinRoom("room"));
    ASSERT_TRUE(pumpUntil({leaver.get(), &stays}, [&] { return leaver->client.inRoom(); }));
    const int32_t actor = leaver->client.localActor();
    ASSERT_TRUE(pumpUntil({leaver.get(), &stays}, [&] { return stays.has("joined " + std::to_string(actor)); }));
    stays.clear();
    for (int32_t i = 0; i < 12; ++i) ASSERT_TRUE(leaver->client.call("line", CallTarget::Others, {i}));
    leaver->client.flush();
    leaver->client.disconnect();
    leaver.reset();
    ASSERT_TRUE(pumpUntil({&stays}, [&] { return stays.has("left " + std::to_string(actor)); })) << proxy.summary();
    ASSERT_EQ(stays.calls.size(), 12u) << proxy.summary();
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(std::get<int32_t>(stays.calls[i].args.at(0)), i);
  }
}

TEST_F(RealtimeClientTest, DisconnectingWhileStillConnectingEndsAsADisconnect) {
  TestClient t;
  ASSERT_TRUE(t.client.connect({"127.0.0.1", port()}, "v-test"));
  t.client.disconnect();
  ASSERT_TRUE(pumpUntil({&t}, [&] { return !t.events.empty(); }));
  pumpFor({&t}, std::chrono::milliseconds(300));
  EXPECT_EQ(t.events, std::vector<std::string>{"disconnected"});
  EXPECT_EQ(t.lastDisconnect, DisconnectReason::ClientLeft);
  EXPECT_FALSE(t.client.isConnected());
  // Nothing of the abandoned attempt is left behind: a new one reaches the lobby.
  EXPECT_TRUE(connectToLobby(t, port()));
}

TEST(RealtimeClientOffline, ConnectingWhereNoServiceAnswersFails) {
  TestClient t;
  t.client.settings().quickResends = 1;
  t.client.settings().resendsBeforeDisconnect = 1;
  // A port nothing listens on: grab a free one and let it go.
  RelayProcess relay;
  ASSERT_TRUE(relay.started());
  const uint16_t port = relay.port();
  relay.stop();
  ASSERT_TRUE(t.client.connect({"127.0.0.1", port}, "v-test"));
  ASSERT_TRUE(pumpUntil(
      {&t}, [&] { return !t.events.empty(); }, std::chrono::seconds(10)));
  EXPECT_EQ(t.events[0], std::string("connection failed ") + toString(DisconnectReason::Timeout));
  EXPECT_FALSE(t.client.call("x", CallTarget::All, {}));
}

// The state a client is in when the relay did not hear its Hello: the transport is up and nobody
// says Welcome. An ENet host stands in for the relay here, as the real one answers every Hello it
// gets; it takes connections and frames and never answers.
TEST(RealtimeClientOffline, AHandshakeWithoutAWelcomeStartsOverOnAFreshConnection) {
  EnetLibrary enet;
  ENetAddress at{};
  enet_address_set_host_ip(&at, "127.0.0.1");
  ENetHost* silent = enet_host_create(&at, 8, 1, 0, 0);
  ASSERT_NE(silent, nullptr);
  ENetAddress bound{};
  enet_socket_get_address(silent->socket, &bound);
  TestClient t;
  t.client.settings().welcomeWaitSeconds = 0.3f;
  ASSERT_TRUE(t.client.connect({"127.0.0.1", bound.port}, "v-test"));
  std::vector<uint16_t> from;
  int hellos = 0, gone = 0;
  auto serve = [&](std::chrono::milliseconds time, size_t connections) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until && from.size() < connections) {
      t.client.service();
      ENetEvent ev;
      while (enet_host_service(silent, &ev, 1) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) from.push_back(ev.peer->address.port);
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) ++gone;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          hellos += frameCode(ev.packet->data, ev.packet->dataLength) == uint8_t(Op::Hello);
          enet_packet_destroy(ev.packet);
        }
      }
    }
  };
  serve(std::chrono::seconds(10), 3);
  // Long enough for two more waits: the third handshake is the last.
  serve(std::chrono::seconds(1), 4);
  EXPECT_EQ(from.size(), 3u);
  EXPECT_EQ(std::set<uint16_t>(from.begin(), from.end()).size(), from.size()) << "each from a socket of its own";
  EXPECT_EQ(hellos, 3);
  EXPECT_EQ(gone, 2) << "an abandoned connection says so";
  EXPECT_TRUE(t.events.empty()) << "starting over is no news for the listener";
  t.client.disconnect();
  enet_host_destroy(silent);
}

}  // namespace
}  // namespace relaytest
