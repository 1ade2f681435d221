// What the relay holds for peers that ask for more than they take: what is queued to a peer that
// stops reading, frames beyond the frame bound, held-back frames, and kept calls, all against the
// real hearts-relay, with its memory read from /proc.
#include "RelayTestFixture.h"

namespace relaytest {
namespace {

using namespace online;

constexpr long kMiB = 1024;  // in the KiB that /proc reports

class RelayBudgetTest : public RelayTest {
 protected:
  // Restarts the relay with other settings, for a table of cases that each need their own.
  void restart(const std::vector<std::string>& args) {
    clients.clear();
    relay = std::make_unique<RelayProcess>(args);
    ASSERT_TRUE(relay->started()) << relay->output();
  }

  // `count` calls kept by the room, each of about 3.9 KB (four texts of 960 bytes), seen through by
  // `observer` a few at a time, so that the room holds them all before the test goes on and the
  // observer is never far behind.
  void keepCalls(TestClient& sender, TestClient& observer, size_t count) {
    const std::string text(960, 'k');
    const size_t before = observer.calls.size();
    for (size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(sender.client.call("onKept", CallTarget::OthersBuffered, {text, text, text, text, int32_t(i)}));
      if (i % 16 == 15 || i + 1 == count) {
        ASSERT_TRUE(pumpAll([&] { return observer.calls.size() == before + i + 1; }, std::chrono::seconds(10)));
      }
    }
  }

  std::unique_ptr<RawPeer> helloPeer() {
    auto raw = std::make_unique<RawPeer>();
    EXPECT_TRUE(raw->connect(port()));
    raw->send(encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-test"}));
    return raw;
  }
};

// The attack of a peer that joins and leaves a room holding many large kept calls: every join has
// the relay queue all of them to it again, and it reads none of it.
void amplify(RawPeer& raw, const std::string& room, std::chrono::milliseconds duration) {
  const auto period = std::chrono::microseconds(1'000'000 / 95);  // under the flood gate: 190 frames/s
  const auto start = std::chrono::steady_clock::now();
  for (auto next = start; next < start + duration; next += period) {
    raw.send(encode(Op::JoinRoom, JoinRoomOp{room, {"amp", {}}}));
    raw.send(encodeBare(uint8_t(Op::LeaveRoom)));
    std::this_thread::sleep_until(next + period);
  }
}

TEST_F(RelayBudgetTest, APeerThatAmplifiesItsJoinsIsDroppedAndTheRelayStaysSmall) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"past its own allowance", {}},
      // Its own allowance set out of reach: the relay's budget for everyone is what stops it.
      {"past its share of the relay's budget", {"--peer-queue-kb", "1048576", "--memory-budget-mb", "8"}},
  };
  for (const Case& c : cases) {
    restart(c.args);
    TestClient& a = enter("kept");
    TestClient& b = enter("kept");
    keepCalls(a, b, limits::kMaxCachedCallsPerRoom);
    const long before = relay->residentKb();

    auto raw = helloPeer();
    amplify(*raw, "kept", std::chrono::seconds(3));
    raw->poll(10000);
    EXPECT_TRUE(raw->disconnected()) << c.what;
    EXPECT_EQ(raw->reason(), uint32_t(DisconnectReason::TooSlow)) << c.what;
    const long growth = relay->peakResidentKb() - before;
    EXPECT_LT(growth, 50 * kMiB) << c.what << ": the relay grew by " << growth << " KiB";

    // The pair that plays on was never at risk.
    ASSERT_TRUE(a.client.call("stillHere", CallTarget::Others, {}));
    ASSERT_TRUE(pumpAll([&] { return b.calls.back().name == "stillHere"; })) << c.what;
    EXPECT_TRUE(a.client.isConnectedAndReady() && b.client.isConnectedAndReady()) << c.what;
    EXPECT_NE(relay->output().find("dropped: " + std::string(toString(DisconnectReason::TooSlow))), std::string::npos)
        << c.what;
  }
}

TEST_F(RelayBudgetTest, AJoinerOfARoomThatKeepsAllItMayIsNotTooMuch) {
  TestClient& a = enter("kept", limits::kMaxPlayersPerRoom);
  TestClient& b = enter("kept", limits::kMaxPlayersPerRoom);
  keepCalls(a, b, limits::kMaxCachedCallsPerRoom);
  // The most one joiner can be sent at once is within a peer's allowance, even for a joiner that
  // reads nothing until it has all of it.
  auto raw = helloPeer();
  raw->send(encode(Op::JoinRoom, JoinRoomOp{"kept", {"late", {}}}));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  size_t kept = 0;
  for (const auto& f : raw->poll(3000)) kept += frameCode(f.data(), f.size()) == uint8_t(Ev::Call) ? 1 : 0;
  EXPECT_FALSE(raw->disconnected());
  EXPECT_EQ(kept, limits::kMaxCachedCallsPerRoom);
}

class RelayKeptBudgetTest : public RelayBudgetTest {
 protected:
  std::vector<std::string> relayArgs() const override { return {"--memory-budget-mb", "4"}; }
};

TEST_F(RelayKeptBudgetTest, OverTheBudgetOnlyRoomsBeyondTheirShareStopKeeping) {
  // Four rooms that keep all they may hold nearly the whole budget.
  for (int r = 0; r < 4; ++r) {
    TestClient& a = enter("full" + std::to_string(r));
    TestClient& b = enter("full" + std::to_string(r));
    keepCalls(a, b, limits::kMaxCachedCallsPerRoom);
  }
  // A fifth goes past it, and stops keeping at its fifth of the budget, before the count bound.
  TestClient& c = enter("fifth");
  TestClient& d = enter("fifth");
  keepCalls(c, d, limits::kMaxCachedCallsPerRoom);
  const std::string refused = "refused " + std::to_string(int(Op::Call)) + " " + TestClient::code(FailCode::CacheFull);
  ASSERT_TRUE(pumpAll([&] { return c.has(refused); })) << "the room kept all it asked for, past the budget";
  // It kept most of its fifth (about 217 calls), not nothing from the moment the budget ran out.
  const auto refusals = std::count(c.events.begin(), c.events.end(), refused);
  EXPECT_LT(refusals, 56);
  EXPECT_EQ(d.calls.size(), limits::kMaxCachedCallsPerRoom) << "a call not kept is still delivered";

  // A room that keeps little goes on keeping, and its joiners get what it kept.
  TestClient& e = enter("lean");
  TestClient& f = enter("lean");
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(e.client.call("onBet", CallTarget::OthersBuffered, {int32_t(i)}));
  ASSERT_TRUE(pumpAll([&] { return f.calls.size() == 10; }));
  TestClient& g = enter("lean");
  ASSERT_TRUE(pumpAll([&] { return g.calls.size() == 10; }));
  EXPECT_FALSE(e.has(refused));
  EXPECT_TRUE(g.client.isConnectedAndReady());
}

class RelayFrameBoundTest : public RelayBudgetTest {
 protected:
  // One frame a second: everything after the hello would wait in the flood backlog.
  std::vector<std::string> relayArgs() const override { return {"--flood-rate", "1", "--flood-burst", "1"}; }
};

TEST_F(RelayFrameBoundTest, AFrameBeyondTheBoundIsRefusedAtItsFirstFragment) {
  TestClient& a = enter("room");
  auto raw = rawInRoom("room");
  ASSERT_FALSE(raw->disconnected());
  // The rest of the frame never comes, so a relay that waited to see the whole frame (holding a
  // buffer of its announced length meanwhile) would never drop this peer.
  raw->sendFirstFragment(60000);
  raw->poll(3000);
  EXPECT_TRUE(raw->disconnected());
  EXPECT_EQ(raw->reason(), uint32_t(DisconnectReason::Malformed));
  EXPECT_TRUE(a.client.isConnectedAndReady());
}

TEST_F(RelayFrameBoundTest, ThrottledPeersSendingOversizeFramesHoldNothing) {
  const long before = relay->residentKb();
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (int i = 0; i < 20; ++i) {
    peers.push_back(helloPeer());
    // Frames the flood gate lets through one a second, ahead of everything that follows.
    for (int f = 0; f < 5; ++f) peers.back()->send(encodeBare(uint8_t(Op::JoinLobby)));
  }
  // Then frames of 60 KB, as fast as the transport takes them (reading the relay's
  // acknowledgements between frames): a relay that held them back behind the others would hold
  // them all.
  for (int round = 0; round < 50; ++round)
    for (auto& p : peers) {
      p->send(std::vector<uint8_t>(60000, uint8_t(Op::Call)));
      p->poll(2);
    }
  for (auto& p : peers) {
    p->poll(3000);
    EXPECT_TRUE(p->disconnected());
    EXPECT_EQ(p->reason(), uint32_t(DisconnectReason::Malformed));
  }
  const long growth = relay->peakResidentKb() - before;
  EXPECT_LT(growth, 4 * kMiB) << "the relay grew by " << growth << " KiB";
}

class RelayBacklogBytesTest : public RelayBudgetTest {
 protected:
  std::vector<std::string> relayArgs() const override {
    return {"--flood-rate", "50", "--flood-burst", "20", "--flood-backlog", "60", "--flood-backlog-kb", "16"};
  }
};

TEST_F(RelayBacklogBytesTest, TheBacklogIsBoundedInBytesAsWellAsInFrames) {
  TestClient& a = enter("room");
  struct Case {
    const char* what;
    size_t textBytes;  // per call, in three texts
    bool dropped;
  };
  // Thirty calls: ten of them beyond the burst, far within the backlog's 60 frames.
  const Case cases[] = {
      {"small frames", 10, false},
      {"frames of 3 KB", 1000, true},
  };
  for (const Case& c : cases) {
    auto raw = rawInRoom("room");
    const std::string text(c.textBytes, 'x');
    for (int i = 0; i < 30; ++i) raw->send(encode(CallOp{CallTarget::Others, 0, "burst", {text, text, text}}));
    raw->poll(2000);
    EXPECT_EQ(raw->disconnected(), c.dropped) << c.what;
    if (c.dropped) {
      EXPECT_EQ(raw->reason(), uint32_t(DisconnectReason::Flood)) << c.what;
    }
  }
  EXPECT_TRUE(a.client.isConnectedAndReady());
}

}  // namespace
}  // namespace relaytest
