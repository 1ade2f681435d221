// Two real windows of the game on a virtual X display, driven by input scripts as two people would
// use them: each player signs in, opens Play with Friends, types the code of a private table that a
// third device opened, and sits down there; the table then plays its tricks. Screenshots of both
// windows are saved for a person to look at. With HEARTS_TEST_LOSS set, all three reach the relay
// through a proxy that drops that share of the datagrams each way.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BackendProcess.h"
#include "HeartsDevice.h"
#include "LossyProxy.h"
#include "RelayProcess.h"
#include "RunHearts.h"
#include "TempDir.h"
#include "XvfbDisplay.h"

using backendtest::BackendProcess;
using backendtest::TempDir;
using nlohmann::json;

namespace {

int linesOfType(const std::string& path, const std::string& type) {
  std::istringstream in(readWhole(path));
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    n += j.is_object() && j["type"] == type;
  }
  return n;
}

// A signed-in player's way from the menu to a friend's table: Play with Friends, Join, the code,
// Join; then the table for a while: its deal, the pass time running out (the table's master passes
// and plays for a seat that does not) and the first tricks.
std::string joinScript(const std::string& code, const std::string& shot) {
  return "wait 7\ntap 1090 494\nwait 1.5\ntap 790 526\nwait 1.5\ntap 640 350\ntype " + code +
         "\ntap 640 510\nwait 45\nscreenshot " + shot + "\nquit\n";
}

}  // namespace

TEST(TwoWindows, MeetAtAPrivateTableAndPlayItsFirstTricks) {
  TempDir dir("hearts-two-windows");
  XvfbDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
  relaytest::RelayProcess relay;
  ASSERT_TRUE(relay.started());
  std::string error;
  const auto loss = relaytest::LossyProxy::lossFromEnvironment(error);
  ASSERT_TRUE(error.empty()) << error;
  std::unique_ptr<relaytest::LossyProxy> proxy;
  if (loss) {
    proxy = std::make_unique<relaytest::LossyProxy>(relay.port(), *loss);
    ASSERT_TRUE(proxy->started());
  }
  BackendProcess backend({"--data-dir", dir.file("service")}, dir.path(), dir.file("service.log"));
  const std::string backendEnv = "HEARTS_BACKEND_URL=http://127.0.0.1:" + std::to_string(backend.port());
  const std::string relayEnv = "HEARTS_RELAY=127.0.0.1:" + std::to_string(proxy ? proxy->port() : relay.port());

  // Two players who signed in before, so that each window starts at the menu.
  for (const char* who : {"Alice", "Bruno"}) {
    RunResult r = runCommand(backendEnv + " " + HEARTS_BIN + " --sign-in guest --name " + who + " --data-dir " +
                             dir.file(who) + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
  }
  // The table's creator: a device played by the computer, which writes the room's code.
  const std::string roomFile = dir.file("room.txt"), creatorLog = dir.file("creator.jsonl");
  HeartsDevice creator(
      {"--skin", "offline", "--headless", "--autoplay", "--online", "create", "--room-file", roomFile, "--players", "3",
       "--games", "1", "--seed", "5", "--log", creatorLog, "--data-dir", dir.file("creator")},
      {relayEnv}, dir.file("creator.out"));
  ASSERT_TRUE(waitForText(roomFile, "\n", 60)) << readWhole(dir.file("creator.out"));
  std::string code = readWhole(roomFile);
  code.erase(code.find_last_not_of("\n") + 1);

  std::vector<std::unique_ptr<HeartsDevice>> windows;
  const std::string shots = HEARTS_SHOT_DIR;
  std::filesystem::create_directories(shots);
  for (const char* who : {"Alice", "Bruno"}) {
    const std::string script = dir.file(std::string(who) + ".txt");
    std::ofstream(script) << joinScript(code, shots + "/window-" + who + ".png");
    windows.push_back(std::make_unique<HeartsDevice>(
        std::vector<std::string>{"--script", script, "--data-dir", dir.file(who)},
        std::vector<std::string>{"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", backendEnv, relayEnv},
        dir.file(std::string(who) + ".out")));
  }
  for (size_t i = 0; i < windows.size(); ++i)
    EXPECT_EQ(windows[i]->wait(180), 0) << readWhole(dir.file(i == 0 ? "Alice.out" : "Bruno.out"));

  // The creator's log: one table of three, whose first tricks were played while the windows watched.
  ASSERT_GE(linesOfType(creatorLog, "deal"), 1) << readWhole(dir.file("creator.out"));
  EXPECT_GE(linesOfType(creatorLog, "trick"), 1) << readWhole(creatorLog);
  for (const char* who : {"Alice", "Bruno"})
    EXPECT_TRUE(std::filesystem::exists(shots + "/window-" + who + ".png")) << who;
  if (proxy) {
    std::printf("lossy proxy: %s\n", proxy->summary().c_str());
    EXPECT_GE(proxy->clients(), 3) << "the creator and both windows went through the proxy";
    EXPECT_FALSE(proxy->lostTooLittle()) << proxy->summary();
  }
}
