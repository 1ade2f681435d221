// Two hearts-relay processes sharing rooms and matchmaking through one real redis-server, started
// here on a free loopback port with nothing written to disk.
#include <signal.h>
#include <unistd.h>

#include "RedisServer.h"
#include "RelayHostsFixture.h"

namespace relaytest {
namespace {

using namespace online;
using std::chrono::seconds;

// Both relays get the same arguments, so they share one Redis. hosts[0] is the port of relay and
// hosts[1] that of second, and the tests compare relayPort() with these to see which process holds
// a room.
class RelayRedisTest : public RelayHostsTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, leaving the pointers null; the test body does not run, and
    // TearDown copes because resetting a null pointer does nothing.
    if (access("/usr/bin/redis-server", X_OK) != 0) GTEST_SKIP() << "redis-server is not installed (scripts/setup)";
    std::string why;
    redis = backendtest::RedisServer::startOwn(0, why);
    ASSERT_NE(redis, nullptr) << why;
    const std::vector<std::string> args{"--redis", redis->address(), "--reservation-ms", "1000"};
    relay = std::make_unique<RelayProcess>(args);
    second = std::make_unique<RelayProcess>(args);
    ASSERT_TRUE(relay->started());
    ASSERT_TRUE(second->started()) << second->output();
    hosts = {relay->port(), second->port()};
  }

  void TearDown() override {
    // Clients go first, then both relays, and Redis last, so the relays still have their shared
    // store while they shut down.
    clients.clear();
    second.reset();
    relay.reset();
    redis.reset();
  }

  std::unique_ptr<RelayProcess> second;
  std::unique_ptr<backendtest::RedisServer> redis;
};

// The first random join must fail, which shows that the shared store starts without a matching
// room. The opener then creates one on process 1, and three joiners from alternating processes
// have to find it.
TEST_F(RelayRedisTest, RandomTableFillsWithClientsOfBothProcesses) {
  const Properties knock{{"RT", std::string("knock")}};
  TestClient& opener = arrive(1);
  ASSERT_TRUE(opener.client.joinRandomRoom(knock, 4));
  ASSERT_TRUE(pumpAll([&] { return opener.has("random failed " + TestClient::code(FailCode::NoMatch)); }));
  ASSERT_TRUE(opener.client.createRoom("random-table", options(4, knock, {"RT"})));
  ASSERT_TRUE(inRoom(opener));
  EXPECT_EQ(opener.client.relayPort(), hosts[1]);
  std::vector<TestClient*> table{&opener};
  struct Joiner {
    size_t process;
    int redirects;
  };
  // The table lives on process 1, so a joiner asking process 0 is redirected once and one asking
  // process 1 not at all.
  for (const Joiner& j : {Joiner{0, 1}, Joiner{1, 0}, Joiner{0, 1}}) {
    TestClient& c = arrive(j.process);
    ASSERT_TRUE(c.client.joinRandomRoom(knock, 4));
    ASSERT_TRUE(inRoom(c)) << (c.events.empty() ? "" : c.events.back());
    EXPECT_EQ(c.client.roomRedirects(), j.redirects) << "from process " << j.process;
    table.push_back(&c);
  }
  checkTable(table);
}

// Process 1 already holds another-table when the creator asks it for a room, so the count is 0
// against 1 and the new room goes to process 0 with one redirect.
TEST_F(RelayRedisTest, PrivateTableIsMadeOnTheQuieterProcessAndJoinedByNameFromBoth) {
  TestClient& other = arrive(1);
  ASSERT_TRUE(other.client.createRoom("another-table", options(4)));
  ASSERT_TRUE(inRoom(other));
  TestClient& creator = arrive(1);
  ASSERT_TRUE(creator.client.createRoom("private-table", options(4, {{"Private", std::string("1")}}, {"Private"})));
  ASSERT_TRUE(inRoom(creator));
  EXPECT_EQ(creator.client.relayPort(), hosts[0]) << "the process without a room gets the new one";
  EXPECT_EQ(creator.client.roomRedirects(), 1);
  std::vector<TestClient*> table{&creator};
  for (size_t process : {size_t{1}, size_t{0}, size_t{1}}) {
    TestClient& c = arrive(process);
    ASSERT_TRUE(c.client.joinRoom("private-table"));
    ASSERT_TRUE(inRoom(c)) << (c.events.empty() ? "" : c.events.back());
    table.push_back(&c);
  }
  checkTable(table);
  // One name for both processes.
  TestClient& rival = arrive(1);
  // A true result says that the request went out; the refusal arrives later as an event.
  ASSERT_TRUE(rival.client.createRoom("private-table", options(4)));
  ASSERT_TRUE(pumpAll([&] { return rival.has("create failed " + TestClient::code(FailCode::NameTaken)); }));
}

TEST_F(RelayRedisTest, AProcessThatDiesDropsOutOfMatchmakingAndPlacement) {
  const Properties knock{{"RT", std::string("knock")}};
  TestClient& there = arrive(1);
  ASSERT_TRUE(there.client.createRoom("their-table", options(4, knock, {"RT"})));
  ASSERT_TRUE(inRoom(there));
  // Process 0 has 0 rooms against 1 for the first, then 1 against 1 for the second, so a tie keeps
  // the room where it was asked for.
  for (const char* name : {"here", "here-too"}) {
    TestClient& here = arrive(0);
    ASSERT_TRUE(here.client.createRoom(name, options(4)));
    ASSERT_TRUE(inRoom(here));
    EXPECT_EQ(here.client.relayPort(), hosts[0]);
  }
  // SIGKILL gives the process no chance to withdraw its rooms or presence, so they have to expire
  // by themselves.
  kill(second->pid(), SIGKILL);
  // Its presence runs out within three seconds of its last renewal.
  std::this_thread::sleep_for(seconds(4));
  TestClient& c = arrive(0);
  ASSERT_TRUE(c.client.joinRandomRoom(knock, 4));
  ASSERT_TRUE(pumpAll([&] { return c.has("random failed " + TestClient::code(FailCode::NoMatch)); }))
      << "a room of a dead process is no match";
  // Process 0 has two rooms and the dead one had fewer, but the new room stays where it is asked.
  ASSERT_TRUE(c.client.createRoom("after", options(4)));
  ASSERT_TRUE(inRoom(c));
  EXPECT_EQ(c.client.relayPort(), hosts[0]);
  // Had the dead process still counted, its 1 room against 2 here would have drawn this room away
  // with a redirect.
  EXPECT_EQ(c.client.roomRedirects(), 0);
  // And the dead process's room names are free again.
  TestClient& heir = arrive(0);
  ASSERT_TRUE(heir.client.createRoom("their-table", options(4)));
  ASSERT_TRUE(inRoom(heir)) << (heir.events.empty() ? "" : heir.events.back());
}

}  // namespace
}  // namespace relaytest
