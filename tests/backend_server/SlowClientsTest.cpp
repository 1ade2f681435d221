// Clients that send by halves or not at all, against the real hearts-backend binary: each is closed
// when its deadline passes however it spreads its bytes, one address holds only its share of the
// connections, and everyone else is served meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "RawConnection.h"
#include "TempDir.h"

namespace backendtest {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

struct SlowClient {
  enum Kind { Trickle, Idle, ShortBody } kind;
  RawConnection connection;
  bool closed = false;
  int linesSent = 0;
};

const char* nameOf(SlowClient::Kind kind) {
  return kind == SlowClient::Trickle ? "a header line at a time" : kind == SlowClient::Idle ? "idle" : "short body";
}

BackendProcess serviceWith(const TempDir& dir, const json& limits) {
  return BackendProcess(
      {"--data-dir", dir.file("data"), "--config", writeConfigFile(dir, {{"limits", limits}}), "--quiet"}, dir.path(),
      dir.file("log"));
}

TEST(SlowClients, AreClosedOnTimeWhileOthersAreServed) {
  TempDir dir;
  // Deadlines shorter than the shipped ones keep the test short.
  BackendProcess service =
      serviceWith(dir, {{"idleSeconds", 2}, {"headerSeconds", 3}, {"bodySeconds", 3}, {"connectionsPerAddress", 16}});
  std::vector<SlowClient> slow;
  // Six addresses with 16 each: twelve times the service's request workers.
  for (int address = 0; address < 6; ++address)
    for (int i = 0; i < 16; ++i) {
      auto kind = static_cast<SlowClient::Kind>(i % 3);
      SlowClient c{kind, RawConnection(service.port(), "127.0.0." + std::to_string(10 + address))};
      if (kind == SlowClient::Trickle) c.connection.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n");
      if (kind == SlowClient::ShortBody)
        c.connection.send(
            "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
            "Content-Length: 1000\r\n\r\n{\"TitleId\":");
      slow.push_back(std::move(c));
    }
  {
    ApiCaller api(service.port());
    EXPECT_EQ(api.get("/health").status, 200) << "a health check is answered while the slow clients wait";
    EXPECT_TRUE(api.login("served-meanwhile").contains("SessionTicket")) << "and so is a login";
  }
  // The tricklers keep sending a header line every 300 ms; a deadline that more bytes pushed back
  // would never close them.
  auto start = std::chrono::steady_clock::now();
  size_t open = slow.size();
  while (open > 0 && std::chrono::steady_clock::now() - start < 20s) {
    for (auto& c : slow) {
      if (c.closed) continue;
      if (c.kind == SlowClient::Trickle && c.connection.send("X-Line-" + std::to_string(c.linesSent) + ": 1\r\n"))
        ++c.linesSent;
      if (c.connection.closedWithin(0)) {
        c.closed = true;
        --open;
      }
    }
    std::this_thread::sleep_for(300ms);
  }
  for (const auto& c : slow) {
    EXPECT_TRUE(c.closed) << nameOf(c.kind) << " is still open after 20 s";
    if (c.kind == SlowClient::Trickle) {
      EXPECT_GE(c.linesSent, 3) << "the trickler was still sending";
    }
  }
  ApiCaller after(service.port());
  EXPECT_EQ(after.get("/health").status, 200);
}

TEST(SlowClients, OneAddressHoldsOnlyItsShare) {
  TempDir dir;
  BackendProcess service = serviceWith(dir, {{"idleSeconds", 60}, {"connectionsPerAddress", 8}});
  std::vector<RawConnection> held;
  for (int i = 0; i < 8; ++i) {
    held.emplace_back(service.port(), "127.0.0.20");
    ASSERT_TRUE(held.back().send(kHealth));
    ASSERT_EQ(statusOf(held.back().receive(10)), 200) << "connection " << i << " of the address is served";
  }
  RawConnection ninth(service.port(), "127.0.0.20");
  ninth.send(kHealth);
  EXPECT_TRUE(ninth.closedWithin(10)) << "a ninth connection of the same address is closed unanswered";
  RawConnection elsewhere(service.port(), "127.0.0.21");
  ASSERT_TRUE(elsewhere.send(kHealth));
  EXPECT_EQ(statusOf(elsewhere.receive(10)), 200) << "another address is served";

  held.pop_back();  // one of the eight goes: its place is free again, once the service has seen it go
  bool served = false;
  for (int attempt = 0; attempt < 100 && !served; ++attempt) {
    RawConnection again(service.port(), "127.0.0.20");
    served = again.send(kHealth) && statusOf(again.receive(2)) == 200;
    if (!served) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(served);
}

}  // namespace
}  // namespace backendtest
