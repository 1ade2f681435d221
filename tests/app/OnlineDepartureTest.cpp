// Online tables that lose a device: killed, quitting to the menu, sent to the background for a
// moment or for too long. The devices that stay finish the game, and their logs agree on every
// card, trick and score; the seat that went is played by the master's computer.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "OnlineTableFixture.h"

namespace {

using namespace onlinetest;

class OnlineDeparture : public OnlineTable {
 protected:
  // Three devices at a private table, its creator the master (actor 1). A private table waits for
  // its friends however long their handshakes take on a lossy network, where a random table would
  // go on against computer seats after its 20 s (two real seconds at ten times speed).
  void startTable(const std::vector<std::vector<std::string>>& env = {{}, {}, {}}) {
    const std::string code = dir.file("room.txt");
    std::filesystem::remove(code);
    start(1, 3, {"--online", "create", "--room-file", code}, env[0]);
    ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
    start(2, 3, {"--online", "join", "--room-file", code}, env[1]);
    start(3, 3, {"--online", "join", "--room-file", code}, env[2]);
  }
  // The device's actor number in its room.
  int actorOf(int device) {
    if (!waitForText(log(device), "\"joined\"", kJoinSeconds)) return -1;
    return logLines(log(device), "joined")[0]["actor"];
  }
  // Waits until the device has logged a card of the given trick of the first round.
  bool waitForTrick(int device, int trick) {
    return waitForText(log(device), "\"round\":1,\"trick\":" + std::to_string(trick) + ",", kJoinSeconds * 2);
  }
  // The devices that stayed finish, agree, and the computer took over the seat of the one that went.
  void expectSurvivorsFinish(const std::vector<int>& survivors, int goneActor) {
    std::vector<std::filesystem::path> paths;
    for (int d : survivors) {
      EXPECT_EQ(devices[d - 1]->wait(kGameSeconds), 0) << "device " << d << ":\n" << readWhole(output(d));
      paths.push_back(log(d));
      EXPECT_EQ(logLines(log(d), "game").size(), 1u) << readWhole(output(d));
      bool takenOver = false;
      for (const json& t : logLines(log(d), "takeover")) takenOver |= t["actor"] == goneActor;
      EXPECT_TRUE(takenOver) << "device " << d << " plays on with the computer at actor " << goneActor << "'s seat";
    }
    for (const std::string& problem : checkTableLogs(paths)) ADD_FAILURE() << problem;
  }
  // Real milliseconds from now to the first card any of the devices lands after it.
  static double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  double nextCardAfter(double t, const std::vector<int>& survivors) {
    double first = -1;
    for (int d : survivors)
      for (const json& p : logLines(log(d), "play"))
        if (p["t"].get<double>() > t && (first < 0 || p["t"].get<double>() < first)) first = p["t"].get<double>();
    return first < 0 ? -1 : first - t;
  }
};

TEST_F(OnlineDeparture, AKilledDeviceIsPlayedByTheMastersComputerAndTheGameFinishes) {
  struct Case {
    const char* what;
    int victim;  // 1 is the master
    std::vector<int> survivors;
    bool masterMoves;  // the lowest actor left takes the role
  };
  for (const Case& c :
       {Case{"a device that is not the master", 3, {1, 2}, false}, Case{"the master", 1, {2, 3}, true}}) {
    SCOPED_TRACE(c.what);
    devices.clear();
    startTable();
    const int gone = actorOf(c.victim);
    int lowest = 1 << 30;
    for (int d : c.survivors) lowest = std::min(lowest, actorOf(d));
    ASSERT_TRUE(waitForTrick(c.victim, 3)) << readWhole(output(c.victim));
    devices[c.victim - 1]->signal(SIGKILL);
    const double killedAt = steadyMs();
    expectSurvivorsFinish(c.survivors, gone);
    // What a player waits: the relay notices the silent device, then the table plays on.
    double seen = -1;
    for (const json& t : logLines(log(c.survivors[0]), "takeover")) seen = t["t"].get<double>();
    std::printf(
        "[ figure ] %s killed: the others hear of it %.0f ms later, and the next card comes %.0f ms after that\n",
        c.what, seen - killedAt, nextCardAfter(seen, c.survivors));
    for (int d : c.survivors) {
      auto masters = logLines(log(d), "master");
      if (!c.masterMoves) {
        EXPECT_TRUE(masters.empty()) << "device " << d;
      } else {
        ASSERT_FALSE(masters.empty()) << "device " << d;
        EXPECT_EQ(masters[0]["actor"], lowest) << "device " << d;
      }
    }
    for (int d = 1; d <= 3; ++d) std::filesystem::remove(log(d));
  }
}

TEST_F(OnlineDeparture, AFriendWhoQuitsToTheMenuIsTakenOverWithAToast) {
  const std::string code = dir.file("room.txt");
  start(1, 3, {"--online", "create", "--room-file", code});
  ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  start(2, 3, {"--online", "join", "--room-file", code});
  HeartsDevice& quitter = start(3, 3, {"--online", "join", "--room-file", code}, {"HEARTS_AUTOPLAY_QUIT=3"});
  EXPECT_EQ(quitter.wait(kGameSeconds), 0) << readWhole(output(3));
  EXPECT_EQ(logLines(log(3), "leave").size(), 1u);
  EXPECT_TRUE(logLines(log(3), "game").empty()) << "it left before the end";
  const int actor = logLines(log(3), "joined")[0]["actor"];
  expectSurvivorsFinish({1, 2}, actor);
  const double left = logLines(log(3), "leave")[0]["t"];
  std::printf("[ figure ] a friend quit: the next card at the table came %.0f ms later\n", nextCardAfter(left, {1, 2}));
  for (int d : {1, 2}) {
    std::vector<json> toasts;
    for (const json& t : logLines(log(d), "toast"))
      if (t["game"] == 1) toasts.push_back(t);
    ASSERT_EQ(toasts.size(), 1u) << "device " << d;
    EXPECT_EQ(toasts[0]["key"], "AITAKESOVER");
  }
}

TEST_F(OnlineDeparture, TheMasterInTheBackgroundForAMomentHandsItsRoleOnAndPlaysOn) {
  // Two real seconds at its own turn of the second trick: well inside the turn's keep-alive.
  startTable({{"HEARTS_AUTOPLAY_PAUSE=2:2"}, {}, {}});
  expectAllFinish();
  expectOneTable("friends");
  auto away = logLines(log(1), "background");
  ASSERT_EQ(away.size(), 2u) << readWhole(output(1));
  EXPECT_TRUE(away[0]["paused"].get<bool>());
  EXPECT_FALSE(away[1]["paused"].get<bool>());
  auto remaining = logLines(log(1), "remaining");
  ASSERT_FALSE(remaining.empty()) << "it asks the new master how long the running turn has left";
  EXPECT_GT(remaining[0]["seconds"].get<double>(), 0);
  for (int d = 1; d <= 3; ++d) {
    // Once the game is over the devices quit one by one, and those still up see the others go.
    for (const json& t : logLines(log(d), "takeover"))
      if (t["game"] == 1) ADD_FAILURE() << "nobody left, but device " << d << " logged " << t.dump();
    auto masters = logLines(log(d), "master");
    ASSERT_FALSE(masters.empty()) << "device " << d;
    EXPECT_EQ(masters[0]["actor"], 2) << "the first active human seat after the master's";
  }
}

TEST_F(OnlineDeparture, ADeviceAwayLongerThanItsKeepAliveLosesItsSeat) {
  // Thirty real seconds at its own turn: the turn's twenty-second keep-alive runs out first.
  startTable({{}, {}, {"HEARTS_AUTOPLAY_PAUSE=2:30"}});
  const int away = actorOf(3);
  EXPECT_EQ(devices[2]->wait(kGameSeconds), 1) << readWhole(output(3));
  auto notices = logLines(log(3), "notice");
  ASSERT_EQ(notices.size(), 1u) << readWhole(output(3));
  EXPECT_EQ(notices[0]["title"], "TIMEOUT");
  EXPECT_EQ(notices[0]["text"], "TIMEOUTFORLONGBG");
  expectSurvivorsFinish({1, 2}, away);
}

}  // namespace
