#pragma once
// Real `hearts` processes, each one device played by the computer, meeting through the real
// hearts-relay on a free loopback port; their logs, lined up by actor, must tell one table's game.
// With HEARTS_TEST_LOSS set (a second CTest entry of every test) each device and peer reaches the
// relay through a proxy that drops that share of the datagrams each way.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HeartsDevice.h"
#include "LossyProxy.h"
#include "RelayProcess.h"
#include "TableLogCheck.h"
#include "TempDir.h"

namespace onlinetest {

using backendtest::TempDir;
using nlohmann::json;

// Real seconds: a whole game at ten times real time takes a few minutes on a loaded machine.
constexpr double kGameSeconds = 600;
constexpr double kJoinSeconds = 60;

inline std::vector<json> logLines(const std::string& path, const std::string& type) {
  std::vector<json> out;
  std::istringstream in(readWhole(path));
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j["type"] == type) out.push_back(j);
  }
  return out;
}

class OnlineTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(relay.started());
    std::string error;
    const auto loss = relaytest::LossyProxy::lossFromEnvironment(error);
    ASSERT_TRUE(error.empty()) << error;
    if (!loss) return;
    // Each test has a random stream of its own, seeded by its name.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    proxy = std::make_unique<relaytest::LossyProxy>(relay.port(), *loss, std::hash<std::string>{}(name));
    ASSERT_TRUE(proxy->started());
  }
  void TearDown() override {
    if (!proxy) return;
    std::printf("lossy proxy: %s\n", proxy->summary().c_str());
    EXPECT_GE(proxy->clients(), static_cast<int>(devices.size())) << "every device went through the proxy";
    EXPECT_FALSE(proxy->lostTooLittle()) << proxy->summary();
  }
  // Where the devices find the relay: its own port, or the proxy's in front of it.
  uint16_t relayPort() const { return proxy ? proxy->port() : relay.port(); }

  std::string log(int device) const { return dir.file("log" + std::to_string(device) + ".jsonl"); }
  std::string output(int device) const { return dir.file("out" + std::to_string(device) + ".txt"); }

  // One device at an online table; `how` is the --online mode and its room options.
  HeartsDevice& start(int device, int players, const std::vector<std::string>& how, std::vector<std::string> env = {}) {
    std::vector<std::string> args = {"--skin",     "offline",
                                     "--headless", "--autoplay",
                                     "--players",  std::to_string(players),
                                     "--games",    "1",
                                     "--seed",     std::to_string(device),
                                     "--log",      log(device),
                                     "--data-dir", dir.file("d" + std::to_string(device))};
    args.insert(args.end(), how.begin(), how.end());
    env.push_back("HEARTS_RELAY=127.0.0.1:" + std::to_string(relayPort()));
    // Behind the lossy proxy a handshake may need a second try: a random room waits 20 real
    // seconds rather than two for its players, so that they meet rather than each play alone.
    if (proxy) env.push_back("HEARTS_AUTOPLAY_ROOM_WAIT=200");
    devices.push_back(std::make_unique<HeartsDevice>(args, env, output(device)));
    return *devices.back();
  }
  // Starts the first device and waits until it is in its room, so that the others find it there
  // rather than each opening a room of its own at the same moment.
  void startFirst(int players, const std::vector<std::string>& how) {
    start(1, players, how);
    ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  }
  void expectAllFinish() {
    for (size_t i = 0; i < devices.size(); ++i)
      EXPECT_EQ(devices[i]->wait(kGameSeconds), 0) << "device " << i + 1 << ":\n" << readWhole(output(int(i) + 1));
  }
  void expectOneTable(const std::string& mode) {
    std::vector<std::filesystem::path> paths;
    std::set<int> actors;
    for (size_t i = 1; i <= devices.size(); ++i) {
      paths.push_back(log(int(i)));
      auto deals = logLines(log(int(i)), "deal");
      ASSERT_FALSE(deals.empty()) << readWhole(output(int(i)));
      EXPECT_EQ(deals[0]["mode"], mode);
      actors.insert(deals[0]["actors"][0].get<int>());  // each device is seat 0 of its own log
      EXPECT_EQ(logLines(log(int(i)), "game").size(), 1u);
    }
    EXPECT_EQ(actors.size(), devices.size()) << "every device is a participant of its own";
    for (const std::string& problem : checkTableLogs(paths)) ADD_FAILURE() << problem;
  }

  // A device's profile as it is on the device after its first launch: the coins for a stake, and
  // the name its player chose.
  void writeProfile(int device, const std::string& name) const {
    const std::filesystem::path data = dir.file("d" + std::to_string(device));
    std::filesystem::create_directories(data);
    std::ofstream(data / "preferences.txt")
        << "hearts-preferences 1\ni\t1\t1\ni\tcoins\t1000\ns\tplayerName\t" << name << "\nend\t3\n";
  }

  TempDir dir{"hearts-online-table"};
  relaytest::RelayProcess relay;
  std::unique_ptr<relaytest::LossyProxy> proxy;
  std::vector<std::unique_ptr<HeartsDevice>> devices;
};

}  // namespace onlinetest
