// Online tables end to end: real `hearts` processes, each one device played by the computer, meet
// through the real hearts-relay on a free loopback port. Every complete game is checked by lining
// the devices' logs up by actor: one deal, one set of passes, the same cards, tricks and scores.
// With HEARTS_TEST_LOSS set (a second CTest entry of every test here) each device and peer reaches
// the relay through a proxy that drops that share of the datagrams each way.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ForgingPeer.h"
#include "OnlineTableFixture.h"

namespace {

using namespace onlinetest;

TEST_F(OnlineTable, ARandomTableOfFourFillsAndPlaysAWholeGame) {
  startFirst(4, {"--online", "random"});
  for (int d = 2; d <= 4; ++d) start(d, 4, {"--online", "random"});
  expectAllFinish();
  expectOneTable("online");
}

TEST_F(OnlineTable, APrivateTableIsOpenedAndThreeFriendsJoinByItsCode) {
  const std::string code = dir.file("room.txt");
  startFirst(4, {"--online", "create", "--room-file", code});
  for (int d = 2; d <= 4; ++d) start(d, 4, {"--online", "join", "--room-file", code});
  expectAllFinish();
  expectOneTable("friends");
  ASSERT_EQ(logLines(log(1), "room").size(), 1u);
  EXPECT_EQ(logLines(log(1), "room")[0]["code"].get<std::string>() + "\n", readWhole(code));
}

TEST_F(OnlineTable, ARandomTableOfThreeThatOnlyTwoReachFallsBackToComputerSeats) {
  startFirst(3, {"--online", "random"});
  start(2, 3, {"--online", "random"});
  expectAllFinish();
  for (int d = 1; d <= 2; ++d) {
    auto deals = logLines(log(d), "deal");
    ASSERT_FALSE(deals.empty()) << readWhole(output(d));
    EXPECT_EQ(deals[0]["mode"], "fake");
    EXPECT_EQ(deals[0]["seats"], 3);
    EXPECT_EQ(logLines(log(d), "game").size(), 1u) << "each finishes its game against computer seats";
    // Each game on its own still keeps the rules.
    for (const std::string& problem : checkTableLogs({log(d)})) ADD_FAILURE() << problem;
  }
}

// What joining a private table that cannot be joined looks like: the notice, then back to the menu
// (for autoplay: the run ends without a game).
TEST_F(OnlineTable, JoiningARoomThatCannotBeJoinedSaysSoAndLeavesTheTable) {
  struct Case {
    const char* what;
    bool full;  // a full room with this code exists; otherwise there is none
  };
  for (const Case c : {Case{"no room of that code", false}, Case{"a full room", true}}) {
    SCOPED_TRACE(c.what);
    devices.clear();
    const std::string code = c.full ? "4321" : "9876";
    int next = c.full ? 11 : 1;  // devices of their own: no log of one case is read in the other
    if (c.full) {
      // Three seats, filled by their creator and two friends, then one too many.
      const int creator = next++;
      start(creator, 3, {"--online", "create", "--room", code});
      ASSERT_TRUE(waitForText(log(creator), "\"joined\"", kJoinSeconds)) << readWhole(output(creator));
      for (int d = 0; d < 2; ++d) start(next++, 3, {"--online", "join", "--room", code});
      for (int d = creator; d < next; ++d)
        ASSERT_TRUE(waitForText(log(d), "\"deal\"", kJoinSeconds)) << readWhole(output(d));
    }
    const int late = next;
    HeartsDevice& joiner = start(late, 3, {"--online", "join", "--room", code});
    EXPECT_EQ(joiner.wait(kJoinSeconds), 1) << readWhole(output(late));
    auto notices = logLines(log(late), "notice");
    ASSERT_EQ(notices.size(), 1u) << readWhole(output(late));
    EXPECT_EQ(notices[0]["title"], "ALERT");
    EXPECT_EQ(notices[0]["text"], "JOINROOMFAILED");
    EXPECT_TRUE(logLines(log(late), "deal").empty());
  }
}

TEST_F(OnlineTable, ARelayThatCannotBeReachedSaysSo) {
  relay.stop();  // its port is free now: nobody answers there
  HeartsDevice& device = start(1, 4, {"--online", "random"});
  EXPECT_EQ(device.wait(kJoinSeconds), 1) << readWhole(output(1));
  auto notices = logLines(log(1), "notice");
  ASSERT_EQ(notices.size(), 1u) << readWhole(output(1));
  EXPECT_EQ(notices[0]["title"], "NONET");
  EXPECT_EQ(notices[0]["text"], "CHECKCONNECTION");
}

TEST_F(OnlineTable, ACodeThatIsTakenLeavesItsCreatorWaiting) {
  start(1, 4, {"--online", "create", "--room", "2468"});
  ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  HeartsDevice& second = start(2, 4, {"--online", "create", "--room", "2468"});
  ASSERT_TRUE(waitForText(log(2), "\"refused\"", kJoinSeconds)) << readWhole(output(2));
  EXPECT_TRUE(second.running()) << "still on the waiting overlay";
  EXPECT_TRUE(logLines(log(2), "notice").empty());
  EXPECT_TRUE(logLines(log(2), "joined").empty());
}

TEST_F(OnlineTable, ALocalSeatThatNeverPlaysTimesOutAndLeaves) {
  startFirst(3, {"--online", "random"});
  start(2, 3, {"--online", "random"});
  HeartsDevice& idle = start(3, 3, {"--online", "random"}, {"HEARTS_AUTOPLAY_IDLE=1"});
  EXPECT_EQ(idle.wait(kGameSeconds), 1) << readWhole(output(3));
  auto notices = logLines(log(3), "notice");
  ASSERT_EQ(notices.size(), 1u) << readWhole(output(3));
  EXPECT_EQ(notices[0]["title"], "TIMEOUT");
  EXPECT_EQ(notices[0]["text"], "TIMEOUTMSG");
  EXPECT_FALSE(logLines(log(3), "deal").empty()) << "it sat at the table first";
  // The others play on with the computer at its seat, and agree.
  for (int d = 1; d <= 2; ++d) EXPECT_EQ(devices[d - 1]->wait(kGameSeconds), 0) << readWhole(output(d));
  for (const std::string& problem : checkTableLogs({log(1), log(2)})) ADD_FAILURE() << problem;
}

// A participant that plays its seat honestly but also sends forged and malformed messages: a second
// deck from a device that is not the master, cards out of turn, of another seat and of no card at
// all, 52 parameters of garbage, a turn it may not give, a message nobody knows. The honest devices
// drop every one of them with a diagnostic and finish the game with the same scores as the peer.
TEST_F(OnlineTable, ForgedMessagesAreDroppedAndTheHonestDevicesFinish) {
  startFirst(3, {"--online", "random"});
  ForgingPeer peer(3);
  ASSERT_TRUE(peer.start(relayPort(), "v1"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(kGameSeconds));
  bool second = false;
  while (!peer.gameOver() && std::chrono::steady_clock::now() < until) {
    peer.service();
    // The second device comes once the peer is in the room, so that the three meet in one.
    if (!second && peer.inRoom()) {
      start(2, 3, {"--online", "random"});
      second = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (const std::string& problem : peer.problems()) ADD_FAILURE() << "peer: " << problem;
  ASSERT_TRUE(peer.gameOver());
  ASSERT_EQ(peer.forgeries(), 7);
  expectAllFinish();
  for (int d = 1; d <= 2; ++d) {
    const std::string err = readWhole(output(d));
    size_t drops = 0;
    for (size_t at = err.find("dropped a message"); at != std::string::npos; at = err.find("dropped a message", at + 1))
      ++drops;
    EXPECT_EQ(drops, 7u) << "device " << d << ":\n" << err;
    auto deals = logLines(log(d), "deal"), games = logLines(log(d), "game");
    ASSERT_EQ(games.size(), 1u) << err;
    for (const auto& [actor, total] : peer.totals()) {
      const auto& actors = deals[0]["actors"];
      const auto seat = std::find(actors.begin(), actors.end(), actor) - actors.begin();
      EXPECT_EQ(games[0]["totals"][seat], total) << "device " << d << ", actor " << actor;
    }
  }
  for (const std::string& problem : checkTableLogs({log(1), log(2)})) ADD_FAILURE() << problem;
}

TEST_F(OnlineTable, ClientsOfTwoGameVersionsNeverMeet) {
  // A second assets folder whose skins carry another game version; everything else is shared.
  const std::filesystem::path assets = std::getenv("HEARTS_ASSETS"), other = dir.file("assets");
  std::filesystem::create_directories(other / "skins");
  for (const auto& entry : std::filesystem::directory_iterator(assets))
    if (entry.path().filename() != "skins")
      std::filesystem::create_directory_symlink(entry.path(), other / entry.path().filename());
  json skins = json::parse(readWhole((assets / "skins" / "skins.json").string()));
  for (json& skin : skins["skins"]) skin["gameData"]["gameVersion"] = skin["gameData"]["gameVersion"].get<int>() + 1;
  std::ofstream(other / "skins" / "skins.json") << skins.dump(1);
  for (const auto& entry : std::filesystem::directory_iterator(assets / "skins"))
    if (entry.path().filename() != "skins.json")
      std::filesystem::create_symlink(entry.path(), other / "skins" / entry.path().filename());

  startFirst(3, {"--online", "random"});
  start(2, 3, {"--online", "random"}, {"HEARTS_ASSETS=" + other.string()});
  expectAllFinish();
  const auto first = logLines(log(1), "joined"), second = logLines(log(2), "joined");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0]["room"], second[0]["room"]);
  EXPECT_TRUE(second[0]["master"].get<bool>()) << "alone in a room of its own";
  for (int d = 1; d <= 2; ++d) EXPECT_EQ(logLines(log(d), "deal")[0]["mode"], "fake");
}

}  // namespace
