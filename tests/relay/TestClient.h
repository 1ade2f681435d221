#pragma once
// A RealtimeClient with a listener that writes down everything it hears, as short lines ("joined
// room", "left 3", "master 2") and the calls in full, so tests can wait for and compare them.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "online/RealtimeClient.h"

namespace relaytest {

class TestClient : public online::RealtimeListener {
 public:
  explicit TestClient(std::string nickname = "");

  online::RealtimeClient client;
  std::vector<std::string> events;
  std::vector<online::RealtimeCall> calls;
  online::DisconnectReason lastDisconnect = online::DisconnectReason::None;

  bool has(const std::string& event) const;
  std::vector<std::string> callNames() const;
  void clear();

  void onConnected() override { events.push_back("connected"); }
  void onConnectionFailed(online::DisconnectReason r) override;
  void onConnectionLimit() override { events.push_back("connection limit"); }
  void onDisconnected(online::DisconnectReason r) override;
  void onJoinedLobby() override { events.push_back("joined lobby"); }
  void onLeftLobby() override { events.push_back("left lobby"); }
  void onJoinedRoom() override { events.push_back("joined room"); }
  void onLeftRoom() override { events.push_back("left room"); }
  void onCreateRoomFailed(online::FailCode c) override { events.push_back("create failed " + code(c)); }
  void onJoinRoomFailed(online::FailCode c) override { events.push_back("join failed " + code(c)); }
  void onJoinRandomFailed(online::FailCode c) override { events.push_back("random failed " + code(c)); }
  void onParticipantJoined(const online::ParticipantInfo& p) override;
  void onParticipantLeft(const online::ParticipantInfo& p) override;
  void onParticipantUpdated(const online::ParticipantInfo& p) override;
  void onMasterSwitched(int32_t actor) override { events.push_back("master " + std::to_string(actor)); }
  void onRoomUpdated() override { events.push_back("room updated"); }
  void onOperationRefused(online::Op op, online::FailCode c) override;
  void onCall(const online::RealtimeCall& call) override {
    calls.push_back(call);
    if (answer) answer(call);
  }
  // Runs on every call heard, inside service(), as the game answers a call the moment it lands.
  std::function<void(const online::RealtimeCall&)> answer;

  static std::string code(online::FailCode c) { return std::to_string(static_cast<int>(c)); }
};

// Services every given client until `done` holds or the time runs out; returns `done()`.
bool pumpUntil(std::initializer_list<TestClient*> clients, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Services the clients for a fixed time, for checking that something does not happen.
void pumpFor(std::initializer_list<TestClient*> clients, std::chrono::milliseconds time);

// Connects (game version `version`) and waits for the lobby.
bool connectToLobby(TestClient& c, uint16_t port, const std::string& version = "v-test");

}  // namespace relaytest
