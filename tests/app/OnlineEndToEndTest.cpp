// The online build end to end: the real `hearts` binary, several runs and two data folders, against
// the real hearts-backend on loopback. A first run signs a guest in through the screens, the next
// signs in by itself, autoplay's games reach the account and its leaderboard row, and a second
// device reads the first player's name and avatar in that row.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "BackendProcess.h"
#include "RunHearts.h"
#include "TempDir.h"

using backendtest::BackendProcess;
using backendtest::TempDir;
using nlohmann::json;

namespace {

// A start balance no device has of its own, so that seeing it means the backend's reached the game.
constexpr int kStartBalance = 2500;

// A first run in the online build, by the screens: English, the guest button, the fifth avatar,
// a name, Submit; then the menu for a while.
constexpr const char* kGuestFirstRun =
    "wait 4.5\ntap 420 394\nwait 1.5\ntap 640 470\nwait 1.5\ntap 824 276\ntap 640 434\ntype Nora Quinn\n"
    "tap 640 564\nwait 20\n";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The data folder's preferences file: one "type<TAB>key<TAB>value" line a key.
std::map<std::string, std::string> preferences(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::istringstream in(readFile(folder + "/preferences.txt"));
  std::string type, key, value;
  while (std::getline(in, type, '\t') && std::getline(in, key, '\t') && std::getline(in, value)) out[key] = value;
  return out;
}

class OnlineEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    json config = json::parse(readFile(HEARTS_BACKEND_CONFIG));
    config["virtualCurrencies"][0]["initialDeposit"] = kStartBalance;
    std::ofstream(dir.file("title-config.json")) << config.dump(2);
    service = std::make_unique<BackendProcess>(
        std::vector<std::string>{"--data-dir", dir.file("service"), "--config", dir.file("title-config.json")},
        dir.path(), dir.file("service.log"));
  }
  // One run of the game in the online build, with this device's data folder and the service's address.
  RunResult game(const std::string& device, const std::string& args) {
    return runCommand("HEARTS_BACKEND_URL=http://127.0.0.1:" + std::to_string(service->port()) + " " + HEARTS_BIN +
                      " --skin online --data-dir " + dir.file(device) + " " + args + " 2>" + dir.file("stderr"));
  }
  RunResult script(const std::string& device, const std::string& steps) {
    std::ofstream(dir.file("script.txt")) << steps << "quit\n";
    return game(device, "--headless --script " + dir.file("script.txt"));
  }
  // The calls of this name the service answered, from its request log.
  int served(const std::string& call) const {
    std::istringstream log(readFile(dir.file("service.log")));
    int n = 0;
    for (std::string line; std::getline(log, line);) n += line.find("\"/Client/" + call + "\"") != std::string::npos;
    return n;
  }
  std::string errors() const { return readFile(dir.file("stderr")); }

  TempDir dir;
  std::unique_ptr<BackendProcess> service;
};

}  // namespace

TEST_F(OnlineEndToEnd, AGuestSignsInPlaysAndIsSeenOnTheLeaderboardByAnotherDevice) {
  // The first run: the language, the login screen, a guest with a name and a picture, the menu.
  const std::string shot = dir.file("menu.png");
  RunResult first = script("nora", std::string(kGuestFirstRun) + "screenshot " + shot + "\n");
  ASSERT_EQ(first.status, 0) << errors();
  EXPECT_TRUE(std::filesystem::exists(shot));
  auto prefs = preferences(dir.file("nora"));
  EXPECT_EQ(prefs["isLoggedIn"], "1");
  EXPECT_EQ(prefs["loginType"], "Guest");
  EXPECT_EQ(prefs["playerName"], "Nora Quinn");
  EXPECT_EQ(prefs["coins"], std::to_string(kStartBalance)) << "the menu's balance is the backend's";
  EXPECT_EQ(served("LoginWithCustomID"), 1);

  // A second start signs in from the splash by itself: no taps at all.
  RunResult second = script("nora", "wait 20\n");
  ASSERT_EQ(second.status, 0) << errors();
  EXPECT_EQ(served("LoginWithCustomID"), 2) << "the remembered login";

  // Three games played by the computer for Nora: the seed makes her win the second.
  const std::string log = dir.file("autoplay.log");
  RunResult played = game("nora", "--headless --autoplay --games 3 --seed 5 --log " + log);
  ASSERT_EQ(played.status, 0) << errors();
  int wins = 0, coins = -1;
  std::istringstream lines(readFile(log));
  for (std::string line; std::getline(lines, line);) {
    json j = json::parse(line, nullptr, false);
    if (!j.is_object() || j["type"] != "game") continue;
    for (const json& w : j["winners"]) wins += w == 0;
    coins = j["coins"];
  }
  ASSERT_EQ(wins, 1) << readFile(log);
  EXPECT_EQ(served("UpdatePlayerStatistics"), 2 * wins) << "each win goes to both leaderboards";

  // The account followed the games: the next sign-in brings back what autoplay left.
  RunResult again = game("nora", "--sign-in guest");
  ASSERT_EQ(again.status, 0) << errors();
  json mine = json::parse(again.output, nullptr, false);
  ASSERT_TRUE(mine.is_object()) << again.output;
  EXPECT_EQ(mine["coins"], coins) << "the balance was written back";
  EXPECT_EQ(mine["xp"], 300) << "100 XP a game played";
  EXPECT_EQ(mine["displayName"], "Nora Quinn");

  // Another device sees Nora's row, with her name and the avatar she chose.
  RunResult other = game("sam", "--sign-in guest --name Sam --leaderboard HighScoreLeaderboard");
  ASSERT_EQ(other.status, 0) << errors();
  std::istringstream out(other.output);
  std::string signInLine, boardLine;
  std::getline(out, signInLine);
  std::getline(out, boardLine);
  json board = json::parse(boardLine, nullptr, false);
  ASSERT_TRUE(board.is_object()) << other.output;
  const json* row = nullptr;
  for (const json& r : board["rows"])
    if (r["playFabId"] == mine["playFabId"]) row = &r;
  ASSERT_NE(row, nullptr) << boardLine;
  EXPECT_EQ((*row)["statValue"], wins);
  EXPECT_EQ((*row)["displayName"], "Nora Quinn");
  EXPECT_EQ((*row)["avatarUrl"], "4");
  EXPECT_EQ((*row)["position"], 0) << "nobody else has won";
}

TEST_F(OnlineEndToEnd, AutoplayWithoutTheServicePlaysOnTheLocalProfile) {
  service->stop();
  RunResult r = game("offline", "--headless --autoplay --games 1 --seed 5");
  EXPECT_EQ(r.status, 0) << errors();
  EXPECT_NE(errors().find("sign-in failed"), std::string::npos) << errors();
  EXPECT_EQ(preferences(dir.file("offline"))["gamesPlayed"], "1");
}
