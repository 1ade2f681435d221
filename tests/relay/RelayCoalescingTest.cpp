// What leaves in one datagram: an answer given while its question is being handled rides with the
// acknowledgement of that question, at the client and at the relay. Counted with the relay's own
// datagram counters; the only slack allowed is for ENet's keep-alive pings on a slow machine.
#include "RelayTestFixture.h"

namespace relaytest {
namespace {

using namespace online;

constexpr long kPingSlack = 6;

class RelayCoalescingTest : public RelayTest {
 protected:
  long counter(const char* name) {
    const long value = statusValue(relay->status(), name);
    EXPECT_GE(value, 0) << name << " missing from the status line";
    return value;
  }
};

TEST_F(RelayCoalescingTest, ClientsAnswerInTheDatagramThatAcknowledges) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  constexpr int kRounds = 40;
  // A rally: each side answers the other's call from the callback, so every datagram a client sends
  // carries the acknowledgement of the call it answers as well as its answer.
  a.answer = [&](const RealtimeCall& call) {
    const int32_t n = std::get<int32_t>(call.args[0]);
    if (n + 1 < kRounds) a.client.call("ping", CallTarget::Others, {n + 1});
  };
  b.answer = [&](const RealtimeCall& call) {
    b.client.call("pong", CallTarget::Others, {std::get<int32_t>(call.args[0])});
  };
  settle(std::chrono::milliseconds(100));
  const long before = counter("datagrams_in");
  ASSERT_TRUE(a.client.call("ping", CallTarget::Others, {int32_t(0)}));
  ASSERT_TRUE(pumpAll([&] { return a.calls.size() == kRounds; }, std::chrono::seconds(10)));
  const long received = counter("datagrams_in") - before;

  std::vector<int32_t> pings, pongs, expected;
  for (const auto& call : b.calls) pings.push_back(std::get<int32_t>(call.args[0]));
  for (const auto& call : a.calls) pongs.push_back(std::get<int32_t>(call.args[0]));
  for (int i = 0; i < kRounds; ++i) expected.push_back(i);
  EXPECT_EQ(pings, expected);
  EXPECT_EQ(pongs, expected);
  // The last pong's acknowledgement goes on its own: A does not answer it.
  EXPECT_GE(received, 2 * kRounds);
  EXPECT_LE(received, 2 * kRounds + 1 + kPingSlack) << "acknowledgements left apart from the answers";
}

TEST_F(RelayCoalescingTest, RelayRepliesInTheDatagramThatAcknowledges) {
  RawPeer raw;
  ASSERT_TRUE(raw.connect(port()));
  raw.send(encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-test"}));
  ASSERT_EQ(raw.poll(2000, 1).size(), 1u);
  constexpr int kRequests = 40;
  const long before = counter("datagrams_out");
  for (int i = 0; i < kRequests; ++i) {
    raw.send(encodeBare(uint8_t(Op::JoinLobby)));
    const auto frames = raw.poll(2000, 1);
    ASSERT_EQ(frames.size(), 1u) << "request " << i;
    EXPECT_EQ(frameCode(frames[0].data(), frames[0].size()), uint8_t(Ev::JoinedLobby));
  }
  const long sent = counter("datagrams_out") - before;
  // Each reply is sent in the pass that read its request, never held for a later one, and in the
  // same datagram as the request's acknowledgement.
  EXPECT_GE(sent, kRequests);
  EXPECT_LE(sent, kRequests + kPingSlack) << "replies left apart from the acknowledgements";
}

// Four players, each playing cards that every receiver acknowledges to all from the callback, as
// the game does: every player hears every call of every other player, each sender's in the order
// it was made.
TEST_F(RelayCoalescingTest, CardsAndTheirAcknowledgementsArriveWholeAndInOrder) {
  std::vector<TestClient*> players;
  for (int i = 0; i < 4; ++i) players.push_back(&enter("room"));
  std::map<int32_t, std::vector<std::string>> made;  // by sender: "name:a,b" in order of making
  auto text = [](const std::string& name, const std::vector<Value>& args) {
    std::string t = name + ":";
    for (const auto& v : args) t += std::to_string(std::get<int32_t>(v)) + ",";
    return t;
  };
  for (TestClient* p : players)
    p->answer = [&made, &text, p](const RealtimeCall& call) {
      if (call.name != "card" || call.sender == p->client.localActor()) return;
      std::vector<Value> args{call.sender, call.args[0]};
      made[p->client.localActor()].push_back(text("ack", args));
      p->client.call("ack", CallTarget::All, std::move(args));
    };
  constexpr int kCards = 30;
  for (int i = 0; i < kCards; ++i) {
    for (TestClient* p : players) {
      const CallTarget target = i % 2 ? CallTarget::Others : CallTarget::All;
      made[p->client.localActor()].push_back(text("card", {int32_t(i)}));
      ASSERT_TRUE(p->client.call("card", target, {int32_t(i)}));
    }
    pumpAll([] { return true; });
  }
  // Per card, three acknowledgements (one from each receiver) and the card itself.
  const size_t perPlayer = 3 * kCards * 4;
  auto heardFromOthers = [&](TestClient* p) {
    size_t n = 0;
    for (const auto& call : p->calls) n += call.sender != p->client.localActor();
    return n;
  };
  ASSERT_TRUE(pumpAll(
      [&] {
        for (TestClient* p : players)
          if (heardFromOthers(p) != perPlayer) return false;
        return true;
      },
      std::chrono::seconds(10)));
  settle(std::chrono::milliseconds(100));
  for (TestClient* p : players) {
    std::map<int32_t, std::vector<std::string>> heard;
    for (const auto& call : p->calls)
      if (call.sender != p->client.localActor()) heard[call.sender].push_back(text(call.name, call.args));
    EXPECT_EQ(heard.size(), 3u);
    for (const auto& [sender, calls] : heard)
      EXPECT_EQ(calls, made[sender]) << "actor " << p->client.localActor() << " hearing actor " << sender;
  }
}

}  // namespace
}  // namespace relaytest
