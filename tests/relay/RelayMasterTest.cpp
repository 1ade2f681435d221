// The master client's role and its privileges, through the real hearts-relay.
#include "RelayTestFixture.h"

namespace relaytest {
namespace {

using namespace online;

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class RelayMasterTest : public RelayTest {};

// Builds the text a test client records for a refused operation, with the operation as its number:
// a refused SetRoomOpen starts "refused 8 ". It must match the client's wording exactly, because
// the tests compare whole strings.
std::string refused(Op op, FailCode code) {
  return "refused " + std::to_string(int(op)) + " " + TestClient::code(code);
}

// Actors are numbered in the order they enter, so a, b and c are 1, 2 and 3. When 1 leaves, 2 is
// the lowest left.
TEST_F(RelayMasterTest, TheLowestActorTakesOverWhenTheMasterLeavesOrDrops) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  TestClient& c = enter("room");
  // Drops the events from entering, so that the exact comparison below sees only what the
  // departure caused.
  b.clear();
  c.clear();
  ASSERT_TRUE(a.client.leaveRoom());
  ASSERT_TRUE(pumpAll([&] { return b.has("left 1") && c.has("left 1"); }));
  // The new master is named before the departure, so the departure is handled knowing the role.
  EXPECT_EQ(b.events, (std::vector<std::string>{"master 2", "left 1"}));
  EXPECT_TRUE(b.client.isMasterClient());
  EXPECT_EQ(c.client.masterActor(), 2);
  EXPECT_FALSE(c.client.isMasterClient());
}

class RelayTimeoutTest : public RelayTest {
 protected:
  // A short peer timeout lets the relay give up on a vanished peer well within the 15 seconds the
  // test waits.
  std::vector<std::string> relayArgs() const override { return {"--peer-timeout-ms", "2000"}; }
};

TEST_F(RelayTimeoutTest, AMasterThatVanishesIsReplacedOnceTheServiceNotices) {
  TestClient& a = enter("room");  // actor 1
  auto raw = rawInRoom("room");   // actor 2
  TestClient& c = enter("room");  // actor 3
  // The role goes to the raw peer first, because the test needs a master that can vanish.
  ASSERT_TRUE(a.client.setMasterClient(2));
  // Waiting here keeps the "master 2" event out of the list compared at the end, which is cleared
  // next.
  ASSERT_TRUE(pumpAll([&] { return c.client.masterActor() == 2; }));
  c.clear();
  raw->vanish();
  ASSERT_TRUE(pumpAll([&] { return c.has("left 2"); }, std::chrono::seconds(15)));
  // Actors 1 and 3 remain, so the role returns to 1, although 1 had given it away.
  EXPECT_EQ(c.events, (std::vector<std::string>{"master 1", "left 2"}));
  EXPECT_TRUE(a.client.isMasterClient());
}

TEST_F(RelayMasterTest, OnlyTheMasterHandsTheRoleOnAndEveryoneSeesIt) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  TestClient& c = enter("room");
  // A true result does not mean the role changed: the refusal comes back later as an event.
  ASSERT_TRUE(b.client.setMasterClient(2));
  ASSERT_TRUE(pumpAll([&] { return b.has(refused(Op::SetMaster, FailCode::NotMaster)); }));
  EXPECT_EQ(a.client.masterActor(), 1);

  ASSERT_TRUE(a.client.setMasterClient(3));
  ASSERT_TRUE(pumpAll(
      [&] { return a.client.masterActor() == 3 && b.client.masterActor() == 3 && c.client.masterActor() == 3; }));
  EXPECT_TRUE(c.client.isMasterClient());
  EXPECT_FALSE(a.client.isMasterClient());

  // The sender is the master here, so the refusal is about the unknown actor 42 and not about the
  // sender's rights.
  ASSERT_TRUE(c.client.setMasterClient(42));
  ASSERT_TRUE(pumpAll([&] { return c.has(refused(Op::SetMaster, FailCode::UnknownParticipant)); }));
  EXPECT_EQ(a.client.masterActor(), 3);
}

TEST_F(RelayMasterTest, ANonMasterCannotCloseOrHideTheRoom) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  ASSERT_TRUE(b.client.setRoomOpen(false));
  ASSERT_TRUE(b.client.setRoomVisible(false));
  // Both refusals must be in before the room is inspected; otherwise unchanged flags could just
  // mean that the requests had not been handled.
  ASSERT_TRUE(pumpAll([&] {
    return b.has(refused(Op::SetRoomOpen, FailCode::NotMaster)) &&
           b.has(refused(Op::SetRoomVisible, FailCode::NotMaster));
  }));
  EXPECT_TRUE(a.client.room()->isOpen);
  EXPECT_TRUE(a.client.room()->isVisible);
  TestClient& late = enter("room");  // still open to everyone
  EXPECT_EQ(late.client.playerCount(), 3);

  // The same two calls from the master take effect, which shows that the refusals above depended
  // on who asked.
  ASSERT_TRUE(a.client.setRoomOpen(false));
  ASSERT_TRUE(a.client.setRoomVisible(false));
  // Waits until another member sees both changes, so the late client below meets a room that is
  // already closed.
  ASSERT_TRUE(pumpAll([&] { return !b.client.room()->isOpen && !b.client.room()->isVisible; }));
  TestClient shut;
  ASSERT_TRUE(connectToLobby(shut, port()));
  ASSERT_TRUE(shut.client.joinRoom("room"));
  EXPECT_TRUE(pumpUntil({&shut}, [&] { return shut.has("join failed " + TestClient::code(FailCode::RoomClosed)); }));
}

TEST_F(RelayMasterTest, AForgedSenderIsRefusedAndNeverReachesTheOthers) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  auto raw = rawInRoom("room");
  // Everyone must know of all three members first, so that a call to the others has both a and b
  // to reach.
  ASSERT_TRUE(pumpAll([&] { return a.client.playerCount() == 3 && b.client.playerCount() == 3; }));

  // The operation has no sender field: whatever the frame says, the service stamps who sent it.
  raw->send(encode(CallOp{CallTarget::Others, 0, "dealACK", {Participant{1}}}));
  ASSERT_TRUE(pumpAll([&] { return !b.calls.empty(); }));
  // The raw peer entered third, so the stamp is 3, even though the call's argument names
  // participant 1.
  EXPECT_EQ(b.calls[0].sender, 3);

  // A frame in the shape only the service may send, naming actor 1 as its sender, is refused and
  // costs the forger its connection.
  raw->send(encode(CallEv{1, "setNextPlayerTurn", {int32_t(1)}}));
  raw->poll(500);
  EXPECT_TRUE(raw->disconnected());
  EXPECT_EQ(raw->reason(), uint32_t(DisconnectReason::Malformed));
  ASSERT_TRUE(pumpAll([&] { return b.has("left 3"); }));
  // Still only the first, genuine call: the forged one was not passed on.
  EXPECT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(a.calls.size(), 1u);
}

}  // namespace
}  // namespace relaytest
