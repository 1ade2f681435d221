// One hearts-relay of several hosts: tables fill with clients that first reached different hosts,
// each sent on to the host that owns the room, and the room then works as on a single host.
#include "RelayHostsFixture.h"

namespace relaytest {
namespace {

using namespace online;
using std::chrono::seconds;

TEST_F(RelayHostsTest, RandomTableFillsWithClientsOfEveryHost) {
  const Properties knock{{"RT", std::string("knock")}};
  // The first player finds no table and opens one, as the game does; it stays where it is.
  TestClient& opener = arrive(1);
  ASSERT_TRUE(opener.client.joinRandomRoom(knock, 4));
  ASSERT_TRUE(pumpAll([&] { return opener.has("random failed " + TestClient::code(FailCode::NoMatch)); }));
  ASSERT_TRUE(opener.client.createRoom("random-table", options(4, knock, {"RT"})));
  ASSERT_TRUE(inRoom(opener));
  EXPECT_EQ(opener.client.relayPort(), hosts[1]);
  std::vector<TestClient*> table{&opener};
  for (size_t host : {size_t{0}, size_t{2}, size_t{0}}) {
    TestClient& c = arrive(host);
    ASSERT_TRUE(c.client.joinRandomRoom(knock, 4));
    ASSERT_TRUE(inRoom(c)) << (c.events.empty() ? "" : c.events.back());
    EXPECT_EQ(c.client.roomRedirects(), 1);
    EXPECT_EQ(c.events, (std::vector<std::string>{"connected", "joined lobby", "joined room"}))
        << "the game hears nothing of the move";
    table.push_back(&c);
  }
  checkTable(table);
  // A full table is no match, on any host.
  TestClient& late = arrive(2);
  ASSERT_TRUE(late.client.joinRandomRoom(knock, 4));
  ASSERT_TRUE(pumpAll([&] { return late.has("random failed " + TestClient::code(FailCode::NoMatch)); }));
}

TEST_F(RelayHostsTest, PrivateTableIsMadeOnTheQuietestHostAndJoinedByNameFromEveryHost) {
  TestClient& other = arrive(1);
  ASSERT_TRUE(other.client.createRoom("another-table", options(4)));
  ASSERT_TRUE(inRoom(other));
  // Host 1 now owns a room and hosts 0 and 2 none: the new room goes to host 0, and its creator
  // with it, holding the name on the way.
  TestClient& creator = arrive(1);
  ASSERT_TRUE(creator.client.createRoom("private-table", options(4, {{"Private", std::string("1")}}, {"Private"})));
  ASSERT_TRUE(inRoom(creator));
  EXPECT_EQ(creator.client.relayPort(), hosts[0]);
  EXPECT_EQ(creator.client.roomRedirects(), 1);
  EXPECT_TRUE(creator.client.isMasterClient());
  std::vector<TestClient*> table{&creator};
  struct Joiner {
    size_t host;
    int redirects;
  };
  for (const Joiner& j : {Joiner{2, 1}, Joiner{0, 0}, Joiner{1, 1}}) {
    TestClient& c = arrive(j.host);
    ASSERT_TRUE(c.client.joinRoom("private-table"));
    ASSERT_TRUE(inRoom(c)) << (c.events.empty() ? "" : c.events.back());
    EXPECT_EQ(c.client.roomRedirects(), j.redirects) << "from host " << j.host;
    table.push_back(&c);
  }
  checkTable(table);
  // The name is the whole service's: no host makes a second room of it, and a full room is full
  // wherever one asks.
  for (size_t host : {size_t{0}, size_t{1}, size_t{2}}) {
    TestClient& c = arrive(host);
    ASSERT_TRUE(c.client.createRoom("private-table", options(4)));
    ASSERT_TRUE(pumpAll([&] { return c.has("create failed " + TestClient::code(FailCode::NameTaken)); }));
    ASSERT_TRUE(c.client.joinRoom("private-table"));
    ASSERT_TRUE(pumpAll([&] { return c.has("join failed " + TestClient::code(FailCode::RoomFull)); }, seconds(10)));
  }
  // When the master leaves, the room's next master is the same for everyone.
  creator.client.leaveRoom();
  ASSERT_TRUE(pumpAll([&] { return table[1]->client.playerCount() == 3; }));
  for (size_t i = 1; i < table.size(); ++i) EXPECT_EQ(table[i]->client.masterActor(), 2);
}

TEST_F(RelayHostsTest, AHeldNameIsGivenBackWhenItsCreatorNeverArrives) {
  TestClient& other = arrive(1);
  ASSERT_TRUE(other.client.createRoom("another-table", options(4)));
  ASSERT_TRUE(inRoom(other));
  // A creator that is sent to host 0 and never goes there.
  RawPeer raw;
  ASSERT_TRUE(raw.connect(hosts[1]));
  raw.send(encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-test"}));
  raw.send(encodeBare(uint8_t(Op::JoinLobby)));
  raw.send(encode(CreateRoomOp{"held", options(4), {"raw", {}}}));
  const auto frames = raw.poll(2000, 3);
  ASSERT_EQ(frames.size(), 3u);
  RoomElsewhereEv sent;
  ASSERT_TRUE(decode(frames[2].data(), frames[2].size(), sent));
  EXPECT_EQ(sent.op, Op::CreateRoom);
  EXPECT_EQ(sent.address, "127.0.0.1");
  EXPECT_EQ(sent.port, hosts[0]);
  EXPECT_EQ(sent.name, "held");
  EXPECT_NE(sent.reservation, 0u);

  TestClient& rival = arrive(0);
  ASSERT_TRUE(rival.client.createRoom("held", options(4)));
  ASSERT_TRUE(pumpAll([&] { return rival.has("create failed " + TestClient::code(FailCode::NameTaken)); }));
  ASSERT_TRUE(rival.client.joinRoom("held"));
  ASSERT_TRUE(pumpAll([&] { return rival.has("join failed " + TestClient::code(FailCode::UnknownRoom)); }))
      << "a held name is no room yet";
  // Once the hold runs out (a second here), the name is anyone's.
  rival.clear();
  ASSERT_TRUE(pumpAll(
      [&] {
        if (rival.client.inRoom()) return true;
        if (rival.client.isConnectedAndReady()) rival.client.createRoom("held", options(4));
        return false;
      },
      seconds(10)));
  EXPECT_EQ(rival.client.room()->name, "held");
  // The late creator's hold is worth nothing now.
  RawPeer late;
  ASSERT_TRUE(late.connect(hosts[0]));
  late.send(encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-test"}));
  late.send(encodeBare(uint8_t(Op::JoinLobby)));
  CreateRoomOp again{"held", options(4), {"raw", {}}};
  again.reservation = sent.reservation;
  late.send(encode(again));
  const auto answer = late.poll(2000, 3);
  ASSERT_EQ(answer.size(), 3u);
  OperationFailedEv failed;
  ASSERT_TRUE(decode(answer[2].data(), answer[2].size(), failed));
  EXPECT_EQ(failed.code, FailCode::NameTaken);
}

// The hosts tell clients an address where nothing answers, as if the room's host had gone.
class RelayGoneHostTest : public RelayHostsTest {
 protected:
  std::vector<std::string> relayArgs() const override {
    return {"--hosts", "3", "--node-address", "127.0.0.2", "--reservation-ms", "1000"};
  }
};

TEST_F(RelayGoneHostTest, AClientSentToAHostThatIsGoneIsBackWhereItWasWithAFailedCreate) {
  TestClient& other = arrive(0);
  ASSERT_TRUE(other.client.createRoom("another-table", options(4)));
  ASSERT_TRUE(inRoom(other));
  TestClient& c = arrive(0);
  c.clear();
  ASSERT_TRUE(c.client.createRoom("lost", options(4)));
  ASSERT_TRUE(pumpAll([&] { return !c.events.empty(); }, seconds(60)));
  EXPECT_EQ(c.events, (std::vector<std::string>{"create failed " + TestClient::code(FailCode::RoomUnreachable)}));
  EXPECT_EQ(c.client.relayPort(), hosts[0]);
  EXPECT_TRUE(c.client.isConnectedAndReady());
  EXPECT_TRUE(c.client.inLobby());
  // And it goes on as before on the host it came back to.
  ASSERT_TRUE(c.client.joinRoom("another-table"));
  ASSERT_TRUE(inRoom(c));
  EXPECT_EQ(c.client.playerCount(), 2);
}

}  // namespace
}  // namespace relaytest
