// Random matchmaking and named rooms through the real hearts-relay.
#include "RelayTestFixture.h"

namespace relaytest {
namespace {

using namespace online;

// The helpers put their clients in the fixture's list, which keeps them connected after the helper
// returns. A room lasts only while it has a member, so this is what keeps the opened rooms alive.
class RelayMatchmakingTest : public RelayTest {
 protected:
  // Opens a room that stays for the whole test, held by its own client.
  void open(const std::string& name, RoomOptions o, const std::string& version = "v-test") {
    // The list holds pointers, so references to earlier clients stay valid when it grows.
    clients.push_back(std::make_unique<TestClient>());
    TestClient& c = *clients.back();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(connectToLobby(c, port(), version));
    ASSERT_TRUE(c.client.createRoom(name, o));
    ASSERT_TRUE(pumpAll([&] { return c.client.inRoom(); }));
  }

  // A fresh client tries random matchmaking; returns the room's name, or "" when it failed.
  std::string joinRandom(const Properties& expected, int maxPlayers, const std::string& version = "v-test") {
    // A new client for each try has an event list of its own, so the last event can be read as
    // this try's outcome.
    clients.push_back(std::make_unique<TestClient>());
    TestClient& c = *clients.back();
    EXPECT_TRUE(connectToLobby(c, port(), version));
    EXPECT_TRUE(c.client.joinRandomRoom(expected, maxPlayers));
    // Ends on either outcome. Searching backwards from position 0 is a prefix test, so a failure
    // with any code stops the wait, and the check below then insists on NoMatch.
    EXPECT_TRUE(pumpAll(
        [&] { return c.client.inRoom() || (!c.events.empty() && c.events.back().rfind("random failed", 0) == 0); }));
    if (!c.client.inRoom()) {
      EXPECT_EQ(c.events.back(), "random failed " + TestClient::code(FailCode::NoMatch));
      return "";
    }
    // The name is copied before leaving, while the client still has a room to ask.
    const std::string name = c.client.room()->name;
    c.client.leaveRoom();  // keep the rooms as they were for the next case
    // Waits for the leave to finish, so that the seat is free before the next case looks for one.
    EXPECT_TRUE(pumpAll([&] { return c.client.inLobby(); }));
    return name;
  }
};

// The rooms differ in one respect at a time, so each case shows which condition decided it: listed
// properties, room size or client version.
TEST_F(RelayMatchmakingTest, RandomJoinMatchesListedPropertiesMaximumAndVersion) {
  const Properties knock{{"RT", std::string("knock")}};
  open("random4", options(4, knock, {"RT"}));
  open("random3", options(3, knock, {"RT"}));
  open("private4", options(4, {{"PRT", std::string("knock")}, {"Private", std::string("1")}}, {"PRT", "Private"}));
  // Carries RT but does not list it for the lobby, so matchmaking must not see it.
  open("unlisted4", options(4, {{"RT", std::string("unlisted")}}, {}));
  open("other-version", options(4, knock, {"RT"}), "v-other");

  struct Case {
    const char* what;
    Properties expected;
    int maxPlayers;
    const char* version;
    // An empty name means that no room may match.
    const char* room;
  };
  // The size has to be equal, not merely sufficient: asking for 3 finds random3, and asking for 2
  // finds nothing although larger rooms have free seats. All expected properties must match too,
  // so adding "Private" to a knock search rules out the public tables.
  const Case cases[] = {
      {"four seats", knock, 4, "v-test", "random4"},
      {"three seats", knock, 3, "v-test", "random3"},
      {"no room of that size", knock, 2, "v-test", ""},
      {"other table type", {{"RT", std::string("noKnock")}}, 4, "v-test", ""},
      {"private rooms never match a random player",
       {{"RT", std::string("knock")}, {"Private", std::string("1")}},
       4,
       "v-test",
       ""},
      {"private properties match a private room", {{"PRT", std::string("knock")}}, 4, "v-test", "private4"},
      {"an unlisted property does not match", {{"RT", std::string("unlisted")}}, 4, "v-test", ""},
      {"other version sees only its own lobby", knock, 3, "v-other", ""},
      {"other version's own room", knock, 4, "v-other", "other-version"},
  };
  for (const Case& c : cases) EXPECT_EQ(joinRandom(c.expected, c.maxPlayers, c.version), c.room) << c.what;
}

// Each room is unavailable for one reason only. A random join must pass over all three.
TEST_F(RelayMatchmakingTest, RandomJoinSkipsFullClosedAndHiddenRooms) {
  open("full", options(2));
  // The creator holds one of the two seats, and this client takes the other.
  TestClient& second = enter("full", 2);
  (void)second;
  open("closed", options(4));
  // The helper appends its client last, so this is the creator of "closed" and, as its master, may
  // close it.
  TestClient& closer = *clients.back();
  closer.client.setRoomOpen(false);
  ASSERT_TRUE(pumpAll([&] { return !closer.client.room()->isOpen; }));
  RoomOptions hidden = options(4);
  // Hidden from the start, not by a later call as the closed room is.
  hidden.isVisible = false;
  open("hidden", hidden);

  // No properties and a maximum of 0 put no condition on the room, so only the state of the three
  // rooms can make this fail.
  EXPECT_EQ(joinRandom({}, 0), "");
  open("fresh", options(4));
  // The same search now succeeds, which shows that the failure above was not caused by the search
  // itself.
  EXPECT_EQ(joinRandom({}, 0), "fresh");
}

TEST_F(RelayMatchmakingTest, NamedRoomFailuresAreReportedAndLeaveTheClientInTheLobby) {
  open("taken", options(4));
  open("closed", options(4));
  // This must come right after "closed" is opened, while its creator is still last in the list.
  clients.back()->client.setRoomOpen(false);
  // With a single seat, the creator alone fills the room.
  open("full", options(1));
  // No condition waits for the close request here, so this stands between it and the case that
  // needs the room shut.
  settle();

  struct Case {
    const char* what;
    bool create;
    const char* room;
    const char* version;
    // The first event expected after the request, in the client's own wording.
    std::string event;
  };
  const Case cases[] = {
      {"name taken", true, "taken", "v-test", "create failed " + TestClient::code(FailCode::NameTaken)},
      {"unknown room", false, "nobody-made-this", "v-test", "join failed " + TestClient::code(FailCode::UnknownRoom)},
      {"closed room", false, "closed", "v-test", "join failed " + TestClient::code(FailCode::RoomClosed)},
      {"full room", false, "full", "v-test", "join failed " + TestClient::code(FailCode::RoomFull)},
      {"another version's room is unknown", false, "taken", "v-other",
       "join failed " + TestClient::code(FailCode::UnknownRoom)},
      {"another version may use the name", true, "taken", "v-other", "joined room"},
  };
  for (const Case& c : cases) {
    TestClient t;
    ASSERT_TRUE(connectToLobby(t, port(), c.version)) << c.what;
    // Drops the events from connecting, so the front of the list is the answer to the request
    // below.
    t.clear();
    // The result only says that the request went out. A taken name or a full room is reported
    // later, as an event.
    ASSERT_TRUE(c.create ? t.client.createRoom(c.room, options(4)) : t.client.joinRoom(c.room)) << c.what;
    ASSERT_TRUE(pumpUntil({&t}, [&] { return !t.events.empty(); })) << c.what;
    EXPECT_EQ(t.events.front(), c.event) << c.what;
    // The last case is meant to succeed, so the checks for being back in the lobby apply to the
    // others only.
    if (c.event != "joined room") {
      EXPECT_FALSE(t.client.inRoom()) << c.what;
      EXPECT_TRUE(t.client.inLobby()) << c.what;
      EXPECT_TRUE(t.client.isConnectedAndReady()) << c.what;
    }
  }
}

// Creating a room needs lobby membership, not just a connection. The failure must also leave the
// client able to rejoin and try again.
TEST_F(RelayMatchmakingTest, CreatingOutsideTheLobbyFails) {
  TestClient t;
  ASSERT_TRUE(connectToLobby(t, port()));
  t.client.leaveLobby();
  // Without this wait, the create request could be made while the client still counts itself in
  // the lobby.
  ASSERT_TRUE(pumpUntil({&t}, [&] { return t.has("left lobby"); }));
  ASSERT_TRUE(t.client.createRoom("late", options(4)));
  ASSERT_TRUE(pumpUntil({&t}, [&] { return t.has("create failed " + TestClient::code(FailCode::NotInLobby)); }));
  EXPECT_FALSE(t.client.inRoom());
  // Back in the lobby, the same room can be made.
  t.client.joinLobby();
  ASSERT_TRUE(pumpUntil({&t}, [&] { return t.client.inLobby(); }));
  ASSERT_TRUE(t.client.createRoom("late", options(4)));
  EXPECT_TRUE(pumpUntil({&t}, [&] { return t.client.inRoom(); }));
}

TEST_F(RelayMatchmakingTest, LeavingTheRoomReturnsToTheLobbyAndDisconnectFollows) {
  TestClient& a = enter("room");
  TestClient& b = enter("room");
  a.clear();
  ASSERT_TRUE(b.client.leaveRoom());
  // Covers both sides of the departure: b is back in the lobby, and a has been told that actor 2
  // left.
  ASSERT_TRUE(pumpAll([&] { return b.has("left room") && b.client.inLobby() && a.has("left 2"); }));
  EXPECT_EQ(a.client.playerCount(), 1);
  b.client.disconnect();
  ASSERT_TRUE(pumpAll([&] { return b.has("disconnected"); }));
  // A disconnect the client asked for carries its own reason, which sets it apart from being
  // dropped by the relay.
  EXPECT_EQ(b.lastDisconnect, DisconnectReason::ClientLeft);
  EXPECT_FALSE(b.client.isConnected());
  // The room is empty once its last member goes, so the name is free again.
  a.client.disconnect();
  ASSERT_TRUE(pumpAll([&] { return a.has("disconnected"); }));
  TestClient c;
  ASSERT_TRUE(connectToLobby(c, port()));
  // If the old room were still there, this would fail with NameTaken, as in the named room cases
  // above.
  ASSERT_TRUE(c.client.createRoom("room", options(4)));
  EXPECT_TRUE(pumpUntil({&c}, [&] { return c.client.inRoom(); }));
}

}  // namespace
}  // namespace relaytest
