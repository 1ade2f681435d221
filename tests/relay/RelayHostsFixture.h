#pragma once
// A relay whose rooms live on several hosts (or processes), and the checks that a table filled by
// clients who first reached different ones works as on a single host.
#include "RelayTestFixture.h"

namespace relaytest {

class RelayHostsTest : public RelayTest {
 protected:
  std::vector<std::string> relayArgs() const override { return {"--hosts", "3", "--reservation-ms", "1000"}; }

  void SetUp() override {
    RelayTest::SetUp();
    hosts = relay->hostPorts();
    ASSERT_EQ(hosts.size(), 3u) << relay->output();
  }

  // A new client in the lobby of the given host.
  TestClient& arrive(size_t host) {
    clients.push_back(std::make_unique<TestClient>("player" + std::to_string(clients.size() + 1)));
    TestClient& c = *clients.back();
    EXPECT_TRUE(connectToLobby(c, hosts.at(host)));
    return c;
  }

  // Waits for the room operation under way to end; true when it ended in a room.
  bool inRoom(TestClient& c) {
    return pumpAll([&] { return c.client.inRoom() || c.client.isConnectedAndReady(); }, std::chrono::seconds(10)) &&
           c.client.inRoom();
  }

  // Everyone at the table sees the same room, members and master; every member's call reaches
  // every other member, stamped with its sender; only the master may close the room.
  void checkTable(const std::vector<TestClient*>& table) {
    const TestClient& first = *table.front();
    ASSERT_TRUE(pumpAll([&] {
      for (TestClient* c : table)
        if (c->client.playerCount() != static_cast<int>(table.size())) return false;
      return true;
    }));
    std::vector<int32_t> actors;
    for (const auto& p : first.client.participants()) actors.push_back(p.actor);
    for (TestClient* c : table) {
      ASSERT_TRUE(c->client.inRoom());
      EXPECT_EQ(c->client.room()->name, first.client.room()->name);
      EXPECT_EQ(c->client.relayPort(), first.client.relayPort()) << "every member on the room's host";
      std::vector<int32_t> seen;
      for (const auto& p : c->client.participants()) seen.push_back(p.actor);
      EXPECT_EQ(seen, actors);
      EXPECT_EQ(c->client.masterActor(), first.client.masterActor());
      EXPECT_TRUE(c->client.isConnected());
      EXPECT_FALSE(c->has("disconnected")) << "the move to the room's host is not a disconnect";
    }
    for (TestClient* c : table) c->calls.clear();
    for (TestClient* c : table)
      ASSERT_TRUE(c->client.call("hello", online::CallTarget::Others, {c->client.localActor()}));
    ASSERT_TRUE(pumpAll([&] {
      for (TestClient* c : table)
        if (c->calls.size() != table.size() - 1) return false;
      return true;
    }));
    for (TestClient* c : table)
      for (const auto& call : c->calls) {
        EXPECT_NE(call.sender, c->client.localActor());
        ASSERT_EQ(call.args.size(), 1u);
        EXPECT_EQ(std::get<int32_t>(call.args[0]), call.sender) << "the relay stamps the real sender";
      }
    TestClient* other = nullptr;
    for (TestClient* c : table)
      if (!c->client.isMasterClient()) other = c;
    ASSERT_NE(other, nullptr);
    other->client.setRoomOpen(false);
    ASSERT_TRUE(pumpAll([&] { return other->has("refused 8 " + TestClient::code(online::FailCode::NotMaster)); }));
  }

  std::vector<uint16_t> hosts;
};

}  // namespace relaytest
