#pragma once
// Every test gets its own hearts-relay process on a port chosen at run time, and helpers to put
// clients into rooms.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "RawPeer.h"
#include "RelayProcess.h"
#include "TestClient.h"
#include "online/RealtimeMessages.h"

namespace relaytest {

// A number from the relay's status line, -1 when it has none of that name.
inline long statusValue(const std::string& status, const std::string& name) {
  const size_t at = status.find(" " + name + "=");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + name.size() + 2));
}

class RelayTest : public ::testing::Test {
 protected:
  virtual std::vector<std::string> relayArgs() const { return {}; }

  void SetUp() override {
    relay = std::make_unique<RelayProcess>(relayArgs());
    ASSERT_TRUE(relay->started()) << relay->output();
  }

  uint16_t port() const { return relay->port(); }

  static online::RoomOptions options(int maxPlayers, online::Properties props = {},
                                     std::vector<std::string> lobbyKeys = {}) {
    online::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = std::move(props);
    o.customRoomPropertiesForLobby = std::move(lobbyKeys);
    return o;
  }

  // Connects a new client and creates (first) or joins the named room with it.
  TestClient& enter(const std::string& room, int maxPlayers = 4, const std::string& version = "v-test") {
    clients.push_back(std::make_unique<TestClient>("player" + std::to_string(clients.size() + 1)));
    TestClient& c = *clients.back();
    EXPECT_TRUE(connectToLobby(c, port(), version));
    bool creating = true;
    for (auto& other : clients)
      if (other.get() != &c && other->client.inRoom() && other->client.room()->name == room) creating = false;
    if (creating)
      EXPECT_TRUE(c.client.createRoom(room, options(maxPlayers)));
    else
      EXPECT_TRUE(c.client.joinRoom(room));
    EXPECT_TRUE(pumpAll([&] { return c.client.inRoom(); }));
    // Everyone already inside has heard of the newcomer before the test goes on.
    EXPECT_TRUE(pumpAll([&] {
      for (auto& other : clients)
        if (other->client.inRoom() && other->client.room()->name == room &&
            other->client.playerCount() != c.client.playerCount())
          return false;
      return true;
    }));
    return c;
  }

  bool pumpAll(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      for (auto& c : clients) c->client.service();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void settle(std::chrono::milliseconds time = std::chrono::milliseconds(300)) {
    pumpAll([] { return false; }, time);
  }

  // A raw peer that has said hello and joined `room`; returns its frames so far.
  std::unique_ptr<RawPeer> rawInRoom(const std::string& room, const std::string& version = "v-test") {
    auto raw = std::make_unique<RawPeer>();
    EXPECT_TRUE(raw->connect(port()));
    raw->send(online::encode(online::HelloOp{online::kProtocolMagic, online::kProtocolVersion, version}));
    raw->send(online::encode(online::Op::JoinRoom, online::JoinRoomOp{room, {"raw", {}}}));
    raw->poll(200);
    return raw;
  }

  std::unique_ptr<RelayProcess> relay;
  std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace relaytest
