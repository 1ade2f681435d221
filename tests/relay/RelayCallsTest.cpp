// Calls through the real hearts-relay: targets, stamping, order, typed values and kept calls.
#include "RelayTestFixture.h"

namespace relaytest {
namespace {

using namespace online;

// Fixture for the call tests. The order check lives here rather than in one test so that a derived
// fixture can run the same check against a relay started with other arguments.
class RelayCallsTest : public RelayTest {
 protected:
  // Two senders interleave a stream of calls; the third member gets both streams whole, each in its
  // sender's order.
  void expectOrderPerSender(TestClient& a, TestClient& b, TestClient& c) {
    // With 150 calls from each sender, `c` is due 300: every target used below includes it, since
    // it is neither sender.
    constexpr int kCount = 150;
    for (int i = 0; i < kCount; ++i) {
      // Mixed targets still keep one sender's order.
      ASSERT_TRUE(a.client.call("seq", i % 3 == 0 ? CallTarget::All : CallTarget::Others, {int32_t(i)}));
      ASSERT_TRUE(b.client.call("seq", i % 2 == 0 ? CallTarget::OthersBuffered : CallTarget::Others, {int32_t(i)}));
      // Both clients are serviced at i = 0, 10, 20 and so on, so the two streams go out in
      // alternating batches instead of one whole stream after the other.
      if (i % 10 == 0) {
        a.client.service();
        b.client.service();
      }
    }
    ASSERT_TRUE(pumpAll([&] { return c.calls.size() == 2 * kCount; }, std::chrono::seconds(10)));
    // Grouping by the stamped sender drops the order between the two streams, which is not fixed,
    // and keeps the order within each.
    std::map<int32_t, std::vector<int32_t>> bySender;
    for (const auto& call : c.calls) bySender[call.sender].push_back(std::get<int32_t>(call.args[0]));
    std::vector<int32_t> expected(kCount);
    for (int i = 0; i < kCount; ++i) expected[i] = i;
    // The keys 1 and 2 are actor numbers, so callers must enter `a` first and `b` second.
    // Comparing with the full run 0..149 catches a lost, repeated or swapped call alike.
    EXPECT_EQ(bySender[1], expected);
    EXPECT_EQ(bySender[2], expected);
  }
};

// Renders each call as "name@sender", such as "toAll@1", in order of arrival. Arguments are left
// out, so tests that care about them check them separately.
std::vector<std::string> senders(const TestClient& c) {
  std::vector<std::string> out;
  for (const auto& call : c.calls) out.push_back(call.name + "@" + std::to_string(call.sender));
  return out;
}

// Works on its own copy, so the caller's list keeps its arrival order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(RelayCallsTest, EachTargetReachesExactlyItsReceiversStampedWithTheSender) {
  TestClient& a = enter("room");  // actor 1, master
  TestClient& b = enter("room");  // actor 2
  TestClient& c = enter("room");  // actor 3
  ASSERT_TRUE(a.client.isMasterClient());

  ASSERT_TRUE(a.client.call("toAll", CallTarget::All, {}));
  // A call to all runs on the sender at once, before anything is serviced.
  EXPECT_EQ(senders(a), std::vector<std::string>{"toAll@1"});
  ASSERT_TRUE(b.client.call("toOthers", CallTarget::Others, {}));
  ASSERT_TRUE(c.client.call("toMaster", CallTarget::MasterClient, {}));
  // The last argument is the actor number the call is meant for, here `c`.
  ASSERT_TRUE(a.client.call("toThree", CallTarget::Participant, {}, 3));
  ASSERT_TRUE(a.client.call("masterToMaster", CallTarget::MasterClient, {}));
  ASSERT_TRUE(b.client.call("toSelf", CallTarget::Participant, {}, 2));
  ASSERT_TRUE(c.client.call("kept", CallTarget::OthersBuffered, {}));
  settle();

  // Order between different senders is not fixed, so compare as sets.
  EXPECT_EQ(sorted(senders(a)), sorted({"toAll@1", "masterToMaster@1", "toOthers@2", "toMaster@3", "kept@3"}));
  EXPECT_EQ(sorted(senders(b)), sorted({"toSelf@2", "toAll@1", "kept@3"}));
  // "kept@3" is absent here because a kept call to the others skips its sender too.
  EXPECT_EQ(sorted(senders(c)), sorted({"toAll@1", "toOthers@2", "toThree@1"}));
}

TEST_F(RelayCallsTest, ACallToAnUnknownParticipantIsRefused) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // No actor 9 exists, yet the call returns true: the client does not check the target, and the
  // refusal comes back later as an event.
  ASSERT_TRUE(a.client.call("lost", CallTarget::Participant, {}, 9));
  ASSERT_TRUE(pumpAll([&] {
    return a.has("refused " + std::to_string(int(Op::Call)) + " " + TestClient::code(FailCode::UnknownParticipant));
  }));
  // The refusal reaching `a` does not prove that `b` got nothing, so allow time for a stray
  // delivery before checking.
  settle();
  EXPECT_TRUE(b.calls.empty());
}

TEST_F(RelayCallsTest, TypedValuesArriveIntact) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // Covers the awkward cases: a negative number, the largest int32, both booleans, an empty text,
  // and commas inside texts and text arrays. 2.5 has an exact binary form, so comparing the float
  // for equality is sound.
  const std::vector<Value> args{int32_t(-123456789),
                                true,
                                false,
                                2.5f,
                                std::string("q,s,"),
                                std::string(),
                                TextArray{"2,c,", "10,h,", "a,s,"},
                                Participant{2},
                                int32_t(INT32_MAX)};
  ASSERT_TRUE(a.client.call("setDeck", CallTarget::Others, args));
  ASSERT_TRUE(pumpAll([&] { return !b.calls.empty(); }));
  EXPECT_EQ(b.calls[0].name, "setDeck");
  EXPECT_EQ(b.calls[0].args, args);
}

TEST_F(RelayCallsTest, CallsArriveInSendingOrderPerSender) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  TestClient& c = enter("room");
  expectOrderPerSender(a, b, c);
}

// Passes back to back instead of gathering a tick's worth of traffic: the same guarantees.
class RelayBackToBackTest : public RelayCallsTest {
 protected:
  std::vector<std::string> relayArgs() const override { return {"--tick-us", "0"}; }
};

TEST_F(RelayBackToBackTest, CallsArriveInSendingOrderPerSender) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  TestClient& c = enter("room");
  expectOrderPerSender(a, b, c);
}

// Follows the kept calls through two late joiners: `c` enters while both senders are present, `d`
// after one has left.
TEST_F(RelayCallsTest, KeptCallsReachLateJoinersInOrderAndVanishWithTheirSender) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // The room keeps calls in the order it received them; between two senders that order is only
  // fixed once the first call has gone through, so wait for each to reach the other seat.
  ASSERT_TRUE(a.client.call("onPublishBetAmount", CallTarget::OthersBuffered, {int32_t(100), int32_t(1)}));
  ASSERT_TRUE(pumpAll([&] { return b.calls.size() == 1; }));
  ASSERT_TRUE(b.client.call("onPublishBetAmount", CallTarget::OthersBuffered, {int32_t(250), int32_t(2)}));
  ASSERT_TRUE(pumpAll([&] { return a.calls.size() == 1; }));
  ASSERT_TRUE(a.client.call("onProfileInfoUpdate", CallTarget::OthersBuffered, {int32_t(1), std::string("Ann")}));
  ASSERT_TRUE(a.client.call("notKept", CallTarget::Others, {}));
  settle();

  TestClient& c = enter("room");
  settle();
  // Compared unsorted, because the order of the replay is the point. "notKept" went to the others
  // without being kept, so a later joiner must not see it.
  EXPECT_EQ(senders(c),
            (std::vector<std::string>{"onPublishBetAmount@1", "onPublishBetAmount@2", "onProfileInfoUpdate@1"}));
  EXPECT_EQ(c.calls[1].args, (std::vector<Value>{int32_t(250), int32_t(2)}));

  b.client.leaveRoom();
  // Once `c` has heard of the departure, the relay has handled it; letting `d` in earlier could
  // still show it the calls of actor 2.
  ASSERT_TRUE(pumpAll([&] { return c.has("left 2"); }));
  TestClient& d = enter("room");
  settle();
  EXPECT_EQ(senders(d), (std::vector<std::string>{"onPublishBetAmount@1", "onProfileInfoUpdate@1"}));
}

TEST_F(RelayCallsTest, KeptCallsOutliveTheirSenderWhenTheRoomSaysSo) {
  TestClient a;
  ASSERT_TRUE(connectToLobby(a, port()));
  // The room is created by hand because this test needs its own room options; the flag below makes
  // kept calls stay after their sender leaves.
  RoomOptions o = options(4);
  o.cleanupCacheOnLeave = false;
  ASSERT_TRUE(a.client.createRoom("room", o));
  // Wait until the room exists, or the join by `b` could reach the relay before the creation does.
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.client.inRoom(); }));
  TestClient b;
  ASSERT_TRUE(connectToLobby(b, port()));
  ASSERT_TRUE(b.client.joinRoom("room"));
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.has("joined 2"); }));
  ASSERT_TRUE(b.client.call("kept", CallTarget::OthersBuffered, {}));
  // Leaving right after the call is fine: the relay handles one sender's frames in order, so the
  // call is kept before the departure.
  b.client.leaveRoom();
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.has("left 2"); }));
  TestClient c;
  ASSERT_TRUE(connectToLobby(c, port()));
  ASSERT_TRUE(c.client.joinRoom("room"));
  ASSERT_TRUE(pumpUntil({&a, &c}, [&] { return !c.calls.empty(); }));
  // The replayed call still carries actor 2, although that participant is no longer in the room.
  EXPECT_EQ(c.calls[0].sender, 2);
}

TEST_F(RelayCallsTest, TheRoomKeepsABoundedNumberOfCalls) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  // The `<=` is deliberate: it makes one call more than the room may keep, so exactly one goes
  // over the bound.
  for (size_t i = 0; i <= limits::kMaxCachedCallsPerRoom; ++i) {
    ASSERT_TRUE(a.client.call("kept", CallTarget::OthersBuffered, {int32_t(i)}));
    if (i % 50 == 0) settle(std::chrono::milliseconds(50));
  }
  const std::string refused = "refused " + std::to_string(int(Op::Call)) + " " + TestClient::code(FailCode::CacheFull);
  // Going over the bound costs only the keeping: the sender is told CacheFull, while `b` still
  // receives every call, the extra one included.
  ASSERT_TRUE(pumpAll([&] { return a.has(refused) && b.calls.size() == limits::kMaxCachedCallsPerRoom + 1; }));
  TestClient& c = enter("room");
  settle();
  EXPECT_EQ(c.calls.size(), limits::kMaxCachedCallsPerRoom);
}

}  // namespace
}  // namespace relaytest
