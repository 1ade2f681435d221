/*
 * Turns a client's callbacks into lines of text and drives one or more clients from the test's own
 * thread. pumpUntil() services the clients in turn and then tests the condition; pumpFor() and
 * connectToLobby() are built on it.
 */
#include "TestClient.h"

#include <algorithm>
#include <thread>

namespace relaytest {

using namespace online;

// The client is constructed before the event and call lists, which are declared after it, so its
// constructor may keep the listener pointer but must not call back through it.
TestClient::TestClient(std::string nickname) : client(this) {
  if (!nickname.empty()) client.setNickname(nickname);
}

bool TestClient::has(const std::string& event) const {
  return std::find(events.begin(), events.end(), event) != events.end();
}

std::vector<std::string> TestClient::callNames() const {
  std::vector<std::string> names;
  for (const auto& c : calls) names.push_back(c.name);
  return names;
}

// The last disconnect reason is kept, so it can still be read after a clear.
void TestClient::clear() {
  events.clear();
  calls.clear();
}

void TestClient::onConnectionFailed(DisconnectReason r) {
  lastDisconnect = r;
  events.push_back(std::string("connection failed ") + toString(r));
}

void TestClient::onDisconnected(DisconnectReason r) {
  lastDisconnect = r;
  events.push_back("disconnected");
}

void TestClient::onParticipantJoined(const ParticipantInfo& p) {
  events.push_back("joined " + std::to_string(p.actor));
}
void TestClient::onParticipantLeft(const ParticipantInfo& p) { events.push_back("left " + std::to_string(p.actor)); }
void TestClient::onParticipantUpdated(const ParticipantInfo& p) {
  events.push_back("updated " + std::to_string(p.actor));
}

void TestClient::onOperationRefused(Op op, FailCode c) {
  events.push_back("refused " + std::to_string(static_cast<int>(op)) + " " + code(c));
}

// The condition is tested after servicing and before the clock, so even a zero timeout gives each
// client one turn.
bool pumpUntil(std::initializer_list<TestClient*> clients, const std::function<bool()>& done,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    for (TestClient* c : clients) c->client.service();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void pumpFor(std::initializer_list<TestClient*> clients, std::chrono::milliseconds time) {
  pumpUntil(
      clients, [] { return false; }, time);
}

// A refused connect() returns at once, without waiting out the timeout.
bool connectToLobby(TestClient& c, uint16_t port, const std::string& version) {
  if (!c.client.connect({"127.0.0.1", port}, version)) return false;
  return pumpUntil({&c}, [&] { return c.client.inLobby(); });
}

}  // namespace relaytest
