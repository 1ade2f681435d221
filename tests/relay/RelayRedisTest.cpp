// Two hearts-relay processes sharing rooms and matchmaking through one real redis-server, started
// here on a free loopback port with nothing written to disk.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RelayHostsFixture.h"

namespace relaytest {
namespace {

using namespace online;
using std::chrono::seconds;

// A TCP port nobody listens on now, for the Redis of one test.
uint16_t freeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool accepts(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

class RelayRedisTest : public RelayHostsTest {
 protected:
  void SetUp() override {
    if (access("/usr/bin/redis-server", X_OK) != 0) GTEST_SKIP() << "redis-server is not installed (scripts/setup)";
    redisPort = freeTcpPort();
    ASSERT_NE(redisPort, 0);
    redisPid = fork();
    if (redisPid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string port = std::to_string(redisPort);
      execl("/usr/bin/redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
            "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (!accepts(redisPort) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(accepts(redisPort)) << "redis-server did not come up";
    const std::vector<std::string> args{"--redis", "127.0.0.1:" + std::to_string(redisPort), "--reservation-ms",
                                        "1000"};
    relay = std::make_unique<RelayProcess>(args);
    second = std::make_unique<RelayProcess>(args);
    ASSERT_TRUE(relay->started());
    ASSERT_TRUE(second->started()) << second->output();
    hosts = {relay->port(), second->port()};
  }

  void TearDown() override {
    clients.clear();
    second.reset();
    relay.reset();
    if (redisPid > 0) {
      kill(redisPid, SIGTERM);
      waitpid(redisPid, nullptr, 0);
    }
  }

  std::unique_ptr<RelayProcess> second;
  uint16_t redisPort = 0;
  pid_t redisPid = -1;
};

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
  for (const Joiner& j : {Joiner{0, 1}, Joiner{1, 0}, Joiner{0, 1}}) {
    TestClient& c = arrive(j.process);
    ASSERT_TRUE(c.client.joinRandomRoom(knock, 4));
    ASSERT_TRUE(inRoom(c)) << (c.events.empty() ? "" : c.events.back());
    EXPECT_EQ(c.client.roomRedirects(), j.redirects) << "from process " << j.process;
    table.push_back(&c);
  }
  checkTable(table);
}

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
  ASSERT_TRUE(rival.client.createRoom("private-table", options(4)));
  ASSERT_TRUE(pumpAll([&] { return rival.has("create failed " + TestClient::code(FailCode::NameTaken)); }));
}

TEST_F(RelayRedisTest, AProcessThatDiesDropsOutOfMatchmakingAndPlacement) {
  const Properties knock{{"RT", std::string("knock")}};
  TestClient& there = arrive(1);
  ASSERT_TRUE(there.client.createRoom("their-table", options(4, knock, {"RT"})));
  ASSERT_TRUE(inRoom(there));
  for (const char* name : {"here", "here-too"}) {
    TestClient& here = arrive(0);
    ASSERT_TRUE(here.client.createRoom(name, options(4)));
    ASSERT_TRUE(inRoom(here));
    EXPECT_EQ(here.client.relayPort(), hosts[0]);
  }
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
  EXPECT_EQ(c.client.roomRedirects(), 0);
  // And the dead process's room names are free again.
  TestClient& heir = arrive(0);
  ASSERT_TRUE(heir.client.createRoom("their-table", options(4)));
  ASSERT_TRUE(inRoom(heir)) << (heir.events.empty() ? "" : heir.events.back());
}

}  // namespace
}  // namespace relaytest
