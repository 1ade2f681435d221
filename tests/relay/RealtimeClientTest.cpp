// The realtime client's own duties against the real hearts-relay: the background keep-alive,
// participant details, and connecting to nothing.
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

}  // namespace
}  // namespace relaytest
