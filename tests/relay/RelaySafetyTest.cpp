// Hostile and careless peers against the real hearts-relay: malformed frames, floods, the
// connection limit, protocol mismatch, the log and shutdown.
#include "RelayTestFixture.h"
#include "online/FrameWriter.h"

namespace relaytest {
namespace {

using namespace online;

class RelaySafetyTest : public RelayTest {};

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// Each case sends one bad frame from a fresh raw peer, which must be disconnected as Malformed. A
// numbered call from a to b then shows that the room outlived it.
TEST_F(RelaySafetyTest, AMalformedFrameDropsOnlyItsSender) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // A valid frame, from which the truncated, trailing and oversize cases are derived by changing
  // its length alone.
  const auto call = encode(CallOp{CallTarget::Others, 0, "x", {int32_t(1)}});
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
  };
  // The FrameWriter rows write the call field by field to plant one bad value each. "text longer
  // than the frame", for example, announces 500 bytes of text and then ends.
  const Case cases[] = {
      {"truncated call", std::vector<uint8_t>(call.begin(), call.end() - 2)},
      {"trailing bytes",
       [&] {
         auto f = call;
         f.push_back(0);
         return f;
       }()},
      {"unknown code", bytes({0x7F})},
      {"empty frame", {}},
      {"oversize frame",
       [&] {
         auto f = call;
         f.resize(limits::kMaxFrameBytes + 1, 0);
         return f;
       }()},
      {"unknown value tag", FrameWriter(uint8_t(Op::Call)).u8(1).i32(0).text("x").u8(1).u8(99).take()},
      {"bool out of range", FrameWriter(uint8_t(Op::Call)).u8(1).i32(0).text("x").u8(1).u8(2).u8(7).take()},
      {"text longer than the frame", FrameWriter(uint8_t(Op::Call)).u8(1).i32(0).u16(500).take()},
      {"name beyond its bound", encode(CallOp{CallTarget::Others, 0, std::string(200, 'n'), {}})},
      {"not-a-number float", FrameWriter(uint8_t(Op::Call)).u8(1).i32(0).text("x").u8(1).u8(3).u32(0x7FC00000).take()},
      {"unknown target", FrameWriter(uint8_t(Op::Call)).u8(9).i32(0).text("x").u8(0).take()},
      {"second hello", encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-test"})},
  };
  int round = 0;
  for (const Case& c : cases) {
    // A new peer is needed each round because the previous one has been dropped.
    auto raw = rawInRoom("room");
    raw->send(c.frame);
    raw->poll(1000);
    EXPECT_TRUE(raw->disconnected()) << c.what;
    EXPECT_EQ(raw->reason(), uint32_t(DisconnectReason::Malformed)) << c.what;
    // The others stay, and still talk.
    ASSERT_TRUE(a.client.call("alive", CallTarget::Others, {int32_t(round)}));
    // Comparing the round number keeps a call from an earlier round from passing for this one; the
    // empty() test guards back() in the first round.
    ASSERT_TRUE(pumpAll([&] { return !b.calls.empty() && b.calls.back().args[0] == Value(int32_t(round)); })) << c.what;
    ++round;
  }
  EXPECT_EQ(a.client.playerCount(), 2);
  EXPECT_TRUE(b.client.isConnectedAndReady());
}

// Three texts of a quarter of the profile bound: one set fits, two merged do not, and two merged would
// no longer fit the frame the others hear of them in.
Properties largeProfile(char c) {
  Properties p;
  // The letter starts each key, so sets 'a' and 'b' share no key and merge into six entries, about
  // 6/4 of the bound, instead of overwriting each other.
  for (int i = 0; i < 3; ++i) p[std::string(1, c) + std::to_string(i)] = std::string(limits::kMaxProfileBytes / 4, c);
  return p;
}

TEST_F(RelaySafetyTest, AProfileBeyondItsBoundIsRefusedAndTheRoomStaysWhole) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  auto raw = rawInRoom("room");
  ASSERT_TRUE(pumpAll([&] { return b.client.playerCount() == 3; }));
  // The raw peer joined last, so it is the last participant in b's list.
  const int32_t rawActor = b.client.room()->participants.back().actor;
  raw->send(encode(SetPlayerPropertiesOp{largeProfile('a')}));
  raw->send(encode(SetPlayerPropertiesOp{largeProfile('b')}));
  bool refused = false;
  // The failure may arrive among other frames, so the code is checked before decoding and the
  // result is gathered over all of them.
  for (const auto& f : raw->poll(500)) {
    OperationFailedEv failed;
    if (frameCode(f.data(), f.size()) == uint8_t(Ev::OperationFailed) && decode(f.data(), f.size(), failed))
      refused = refused || (failed.op == Op::SetPlayerProperties && failed.code == FailCode::InvalidArgument);
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(raw->disconnected()) << "a refused operation is not a malformed frame";
  ASSERT_TRUE(pumpAll([&] {
    // find() may return null, hence the check on p. Three properties mean the first set alone; an
    // accepted merge would show six.
    const ParticipantInfo* p = b.client.room()->find(rawActor);
    return p && p->properties.size() == 3;
  })) << "the others keep the first set";
  settle();
  EXPECT_TRUE(a.client.isConnectedAndReady());
  EXPECT_TRUE(b.client.isConnectedAndReady());

  // The client keeps the same bound on its own profile, so it never holds what the service would refuse.
  a.client.setPlayerProperties(largeProfile('a'));
  a.client.setPlayerProperties(largeProfile('b'));
  ASSERT_TRUE(pumpAll([&] {
    const ParticipantInfo* p = b.client.room()->find(a.client.room()->localActor);
    return p && p->properties.size() == 3;
  }));
  // The client's own copy must lack the second set as well, not just the copy b holds.
  EXPECT_EQ(a.client.room()->find(a.client.room()->localActor)->properties.count("b0"), 0u);
}

TEST_F(RelaySafetyTest, AJoinerHearsAFullRoomOfLargeProfiles) {
  // Stops one short of the room limit to leave a place for the late joiner. Each player uses its
  // own letter.
  for (int i = 0; i + 1 < limits::kMaxPlayersPerRoom; ++i) {
    TestClient& c = enter("crowd", limits::kMaxPlayersPerRoom);
    c.client.setPlayerProperties(largeProfile(char('a' + i)));
  }
  settle();
  TestClient& late = enter("crowd", limits::kMaxPlayersPerRoom);
  settle();
  ASSERT_TRUE(late.client.isConnectedAndReady());
  ASSERT_EQ(late.client.playerCount(), limits::kMaxPlayersPerRoom);
  // The late joiner set no properties, so its own entry has 0 while each of the others must arrive
  // with all 3.
  for (const auto& p : late.client.room()->participants)
    EXPECT_EQ(p.properties.size(), p.actor == late.client.room()->localActor ? 0u : 3u) << p.actor;
}

TEST_F(RelaySafetyTest, FramesBeforeTheHandshakeOrOfAnotherProtocolAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
    DisconnectReason reason;
  };
  const Case cases[] = {
      {"call before hello", encode(CallOp{CallTarget::Others, 0, "x", {}}), DisconnectReason::Malformed},
      {"other protocol version", encode(HelloOp{kProtocolMagic, kProtocolVersion + 1, "v-test"}),
       DisconnectReason::ProtocolMismatch},
      {"other magic", encode(HelloOp{0x12345678, kProtocolVersion, "v-test"}), DisconnectReason::ProtocolMismatch},
      {"empty game version", encode(HelloOp{kProtocolMagic, kProtocolVersion, ""}), DisconnectReason::Malformed},
  };
  // Uses a bare RawPeer because rawInRoom() would already have sent a valid hello. Each case needs
  // its own connection, since the expected outcome is a disconnect.
  for (const Case& c : cases) {
    RawPeer raw;
    ASSERT_TRUE(raw.connect(port())) << c.what;
    raw.send(c.frame);
    raw.poll(1000);
    EXPECT_TRUE(raw.disconnected()) << c.what;
    EXPECT_EQ(raw.reason(), uint32_t(c.reason)) << c.what;
  }
}

class RelayFloodTest : public RelayTest {
 protected:
  // SetUp passes these to the relay. Burst 20 plus backlog 60 leaves room for 80 waiting calls, so
  // the 70 of the first half fit and the 400 of the flood overrun it.
  std::vector<std::string> relayArgs() const override {
    return {"--flood-rate", "50", "--flood-burst", "20", "--flood-backlog", "60"};
  }
};

TEST_F(RelayFloodTest, ABurstIsThrottledWithoutLossAndAFloodIsDropped) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // Within burst plus backlog: slowed down, but every call arrives, in order.
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(a.client.call("burst", CallTarget::Others, {int32_t(i)}));
  ASSERT_TRUE(pumpAll([&] { return b.calls.size() == 70; }));
  for (int i = 0; i < 70; ++i) EXPECT_EQ(b.calls[i].args[0], Value(int32_t(i)));
  EXPECT_TRUE(a.client.isConnectedAndReady());

  auto raw = rawInRoom("room");
  for (int i = 0; i < 400; ++i) raw->send(encode(CallOp{CallTarget::Others, 0, "flood", {int32_t(i)}}));
  raw->poll(3000);
  EXPECT_TRUE(raw->disconnected());
  EXPECT_EQ(raw->reason(), uint32_t(DisconnectReason::Flood));
  // a and b entered first as actors 1 and 2, which makes the raw peer actor 3.
  ASSERT_TRUE(pumpAll([&] { return b.has("left 3"); }));
  // Fewer than 470 calls in total shows that part of the flood was not delivered.
  EXPECT_LT(b.calls.size(), 70u + 400u);
  EXPECT_TRUE(b.client.isConnectedAndReady());
}

class RelayLimitTest : public RelayTest {
 protected:
  std::vector<std::string> relayArgs() const override { return {"--max-peers", "2"}; }
};

TEST_F(RelayLimitTest, APeerBeyondTheLimitHearsWhyAndASlotFreesOnLeave) {
  // Local clients instead of enter(), which expects each connection to succeed and end in a room.
  TestClient a, b, c;
  ASSERT_TRUE(connectToLobby(a, port()));
  ASSERT_TRUE(connectToLobby(b, port()));
  // connect() still returns true here; the refusal comes as an event while c is being pumped.
  ASSERT_TRUE(c.client.connect({"127.0.0.1", port()}, "v-test"));
  ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return c.has("connection limit"); }));
  EXPECT_EQ(c.events.back(), std::string("connection failed ") + toString(DisconnectReason::ServerFull));
  EXPECT_TRUE(a.client.isConnected());

  a.client.disconnect();
  // Waits for the disconnect to be confirmed before d tries to take the freed slot.
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.has("disconnected"); }));
  TestClient d;
  EXPECT_TRUE(connectToLobby(d, port()));
}

TEST_F(RelaySafetyTest, TheLogNamesPeersByActorAndAddressOnly) {
  TestClient& a = enter("SecretRoomCode");
  a.client.setNickname("SecretNickname");
  a.client.setPlayerProperties({{"isRealPlayer", true}});
  ASSERT_TRUE(
      a.client.call("onPublishChatMessage", CallTarget::All, {std::string("SecretPlayFabId"), std::string("hi")}));
  // The raw peer becomes actor 2, and its unknown code provokes the log line looked for below.
  auto raw = rawInRoom("SecretRoomCode");
  raw->send(bytes({0x7F}));
  raw->poll(500);
  ASSERT_TRUE(raw->disconnected());
  settle();
  const std::string log = relay->output();
  EXPECT_NE(log.find("actor 2 (127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("dropped: malformed frame"), std::string::npos) << log;
  // RelayProcess starts the relay at debug level, so these names must be absent even from that
  // log. "player1" is the name enter() gave the client before setNickname().
  for (const char* secret : {"SecretRoomCode", "SecretNickname", "SecretPlayFabId", "player1", "v-test"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(RelaySafetyTest, SigtermShutsDownCleanlyAndTellsThePeers) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // stop() blocks until the relay exits, so it runs on its own thread while this one keeps
  // servicing the clients; otherwise they could not hear the shutdown.
  std::thread stopper([&] { EXPECT_EQ(relay->stop(), 0); });
  const bool heard = pumpAll([&] { return a.has("disconnected") && b.has("disconnected"); });
  // Joined before the assertion, because a failed ASSERT returns at once and destroying a joinable
  // thread ends the process.
  stopper.join();
  ASSERT_TRUE(heard);
  EXPECT_EQ(a.lastDisconnect, DisconnectReason::ServerShutdown);
}

}  // namespace
}  // namespace relaytest
