// One side of a meeting between two client processes through hearts-relay:
//
//   relay_peer_process PORT host|guest ROOM
//
// The host creates ROOM, calls the guest, waits for its answer and then for it to leave; the guest
// joins ROOM, answers the host's call and leaves. Each exits 0 when its side went as expected and
// otherwise prints what did not happen, with everything it heard, and exits 1.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "TestClient.h"

namespace {

using namespace online;
using namespace relaytest;

constexpr auto kStep = std::chrono::seconds(5);

int fail(const TestClient& t, const std::string& what) {
  std::fprintf(stderr, "%s: %s; heard:", t.client.nickname().c_str(), what.c_str());
  for (const auto& e : t.events) std::fprintf(stderr, " [%s]", e.c_str());
  for (const auto& c : t.calls) std::fprintf(stderr, " [call %s from %d]", c.name.c_str(), int(c.sender));
  std::fprintf(stderr, "\n");
  return 1;
}

const RealtimeCall* callNamed(const TestClient& t, const std::string& name) {
  for (const auto& c : t.calls)
    if (c.name == name) return &c;
  return nullptr;
}

int host(TestClient& t, const std::string& room) {
  RoomOptions options;
  options.maxPlayers = 2;
  if (!t.client.createRoom(room, options)) return fail(t, "create room not sent");
  if (!pumpUntil(
          {&t}, [&] { return t.client.playerCount() == 2; }, kStep))
    return fail(t, "nobody joined");
  const int32_t guest = t.client.participants()[0].actor == t.client.localActor() ? t.client.participants()[1].actor
                                                                                  : t.client.participants()[0].actor;
  if (!t.client.call("fromHost", CallTarget::Others, {int32_t(7), std::string("hello")}))
    return fail(t, "call not sent");
  if (!pumpUntil(
          {&t}, [&] { return callNamed(t, "fromGuest"); }, kStep))
    return fail(t, "no answer from the guest");
  const RealtimeCall& answer = *callNamed(t, "fromGuest");
  if (answer.sender != guest || answer.args != std::vector<Value>{std::string("hi")})
    return fail(t, "the answer has the wrong sender or arguments");
  if (!pumpUntil(
          {&t}, [&] { return t.has("left " + std::to_string(guest)); }, kStep))
    return fail(t, "the guest never left");
  if (t.client.playerCount() != 1 || !t.client.isMasterClient()) return fail(t, "the room is not the host's alone");
  return 0;
}

int guest(TestClient& t, const std::string& room) {
  // The two processes start together, so the room may not exist yet: an unknown room is asked for
  // again until the deadline.
  const auto deadline = std::chrono::steady_clock::now() + kStep;
  const std::string unknown = "join failed " + TestClient::code(FailCode::UnknownRoom);
  while (!t.client.inRoom()) {
    std::erase(t.events, unknown);
    if (!t.client.joinRoom(room)) return fail(t, "join room not sent");
    if (!pumpUntil(
            {&t}, [&] { return t.client.inRoom() || t.has(unknown); }, kStep))
      return fail(t, "no answer to join");
    if (t.client.inRoom()) break;
    if (std::chrono::steady_clock::now() >= deadline) return fail(t, "the room never appeared");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int32_t hostActor = t.client.masterActor();
  if (!pumpUntil(
          {&t}, [&] { return callNamed(t, "fromHost"); }, kStep))
    return fail(t, "no call from the host");
  const RealtimeCall& call = *callNamed(t, "fromHost");
  if (call.sender != hostActor || call.args != std::vector<Value>{int32_t(7), std::string("hello")})
    return fail(t, "the host's call has the wrong sender or arguments");
  if (!t.client.call("fromGuest", CallTarget::Others, {std::string("hi")})) return fail(t, "answer not sent");
  if (!t.client.leaveRoom()) return fail(t, "leave room not sent");
  if (!pumpUntil(
          {&t}, [&] { return t.has("left room"); }, kStep))
    return fail(t, "leaving the room was not confirmed");
  t.client.disconnect();
  if (!pumpUntil(
          {&t}, [&] { return t.has("disconnected"); }, kStep))
    return fail(t, "disconnect was not confirmed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PORT host|guest ROOM\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<uint16_t>(std::atoi(argv[1]));
  const std::string role = argv[2], room = argv[3];
  if (role != "host" && role != "guest") return 2;
  TestClient t(role);
  if (!connectToLobby(t, port)) return fail(t, "could not connect");
  return role == "host" ? host(t, room) : guest(t, room);
}
