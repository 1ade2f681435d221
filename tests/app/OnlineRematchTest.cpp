// Between rounds and games at online tables: the countdown to the next round, a random table's
// fresh matchmaking for the next game, and rematches among friends at a private table.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "OnlineTableFixture.h"

namespace {

using namespace onlinetest;

// A whole number the device's profile saved ("i<TAB>key<TAB>value" lines of its preferences file);
// -1 when there is none.
int savedInt(const std::string& dataDir, const std::string& key) {
  std::istringstream in(readWhole(dataDir + "/preferences.txt"));
  for (std::string kind, name, value;
       std::getline(in, kind, '\t') && std::getline(in, name, '\t') && std::getline(in, value);)
    if (kind == "i" && name == key) return std::stoi(value);
  return -1;
}

std::vector<json> ofGame(const std::vector<json>& lines, int game) {
  std::vector<json> out;
  for (const json& j : lines)
    if (j.contains("game") && j["game"] == game) out.push_back(j);
  return out;
}

std::vector<json> allLines(const std::string& path) {
  std::vector<json> out;
  std::istringstream in(readWhole(path));
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
  return out;
}

// Between a round's results and the next deal of its game, the countdown: one line of 15 seconds,
// after the round line and before the deal; none after a game's last round. Returns the rounds that
// were followed by one.
int expectCountdownBeforeEachNextRound(const std::string& path) {
  std::optional<std::pair<int, int>> closed;  // game and round of the last round line
  bool counted = false;
  int countdowns = 0;
  for (const json& j : allLines(path)) {
    const std::string type = j.value("type", "");
    if (type == "round") {
      closed = {j["game"].get<int>(), j["round"].get<int>()};
      counted = false;
    } else if (type == "countdown") {
      EXPECT_TRUE(closed && j["game"] == closed->first && j["round"] == closed->second) << path << ": " << j;
      EXPECT_EQ(j["seconds"], 15) << path;
      EXPECT_FALSE(counted) << path << ": a second countdown after one round";
      counted = true;
    } else if (type == "deal" && closed && j["game"] == closed->first) {
      EXPECT_EQ(j["round"], closed->second + 1) << path;
      EXPECT_TRUE(counted) << path << ": game " << closed->first << " round " << j["round"]
                           << " dealt without a countdown";
      countdowns += counted;
    } else if (type == "game") {
      EXPECT_FALSE(counted) << path << ": a countdown after the game's last round";
      closed.reset();
    }
  }
  return countdowns;
}

std::vector<json> rematchLines(const std::string& path, const std::string& event) {
  std::vector<json> out;
  for (const json& j : logLines(path, "rematch"))
    if (j["event"] == event) out.push_back(j);
  return out;
}

// Every game ends at 27 points: never after the first round (26 points are all there are), and
// mostly after the second or third, so a game with countdowns takes a minute rather than several.
const std::string kShortGames = "HEARTS_AUTOPLAY_MATCH_POINT=27";
// Every game ends after its first round.
const std::string kOneRoundGames = "HEARTS_AUTOPLAY_MATCH_POINT=1";

// Friends at a private table of four play a game, with the countdown between its rounds; the
// creator asks for a rematch, two friends say yes and one says no. The one who said no leaves for the
// menu, the computer takes its seat (the master plays it), and the second game starts the pass cycle
// again and is played out on the three devices that stayed, each counting it as played once.
TEST_F(OnlineTable, APrivateTableOfFourPlaysARematchThatOneFriendDeclines) {
  const std::string code = dir.file("room.txt"), shots = std::string(HEARTS_SHOT_DIR) + "/rematch";
  std::filesystem::create_directories(shots);
  auto joiner = [&](const char* answer) {
    return std::vector<std::string>{"--online", "join", "--room-file", code, "--games", "2", "--rematch", answer};
  };
  start(1, 4, {"--online", "create", "--room-file", code, "--games", "2"}, {kShortGames});
  ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  // The second device keeps pictures of the question it is asked and of a countdown.
  start(2, 4, joiner("accept"), {kShortGames, "HEARTS_AUTOPLAY_SHOTS=" + shots});
  start(3, 4, joiner("decline"), {kShortGames});
  start(4, 4, joiner("accept"), {kShortGames});
  expectAllFinish();

  std::map<int, int> actor;  // device -> actor
  for (int d = 1; d <= 4; ++d) {
    const auto joined = logLines(log(d), "joined");
    ASSERT_EQ(joined.size(), 1u) << readWhole(output(d));
    actor[d] = joined[0]["actor"];
    EXPECT_GE(expectCountdownBeforeEachNextRound(log(d)), 1) << "device " << d;
  }
  ASSERT_TRUE(logLines(log(1), "joined")[0]["master"].get<bool>());
  const int decliner = actor[3];

  // The one who said no: asked by the creator, it declined and left; no second game.
  const auto question = rematchLines(log(3), "question");
  ASSERT_EQ(question.size(), 1u) << readWhole(log(3));
  EXPECT_EQ(question[0]["actor"], actor[1]);
  ASSERT_EQ(rematchLines(log(3), "declined").size(), 1u);
  EXPECT_EQ(rematchLines(log(3), "declined")[0]["actor"], decliner);
  ASSERT_EQ(rematchLines(log(3), "ended").size(), 1u);
  EXPECT_EQ(rematchLines(log(3), "ended")[0]["reason"], "declined");
  EXPECT_EQ(logLines(log(3), "game").size(), 1u);
  EXPECT_TRUE(rematchLines(log(3), "started").empty());
  EXPECT_EQ(savedInt(dir.file("d3"), "gamesPlayed"), 1);

  for (int d : {1, 2, 4}) {
    SCOPED_TRACE("device " + std::to_string(d));
    EXPECT_EQ(logLines(log(d), "game").size(), 2u);
    const auto declined = rematchLines(log(d), "declined");
    ASSERT_EQ(declined.size(), 1u);
    EXPECT_EQ(declined[0]["actor"], decliner);
    EXPECT_EQ(rematchLines(log(d), "accepted").size(), 3u) << "the creator's own and two friends'";
    const auto started = rematchLines(log(d), "started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["computer"], json::array({decliner}));
    EXPECT_EQ(started[0]["gamesPlayed"], 2) << "the rematch counts once, as it starts";
    EXPECT_EQ(savedInt(dir.file("d" + std::to_string(d)), "gamesPlayed"), 2) << "and no more after";
    // The second game starts the pass cycle again: its first round passes left.
    auto second = ofGame(allLines(log(d)), 2);
    // The decliner leaves the room for the menu: its friends hear that the computer plays its seat.
    EXPECT_EQ(std::count_if(second.begin(), second.end(),
                            [](const json& j) { return j["type"] == "toast" && j["key"] == "AITAKESOVER"; }),
              1);
    std::erase_if(second, [](const json& j) {
      return j["type"] == "rematch" || j["type"] == "countdown" || j["type"] == "toast" || j["type"] == "takeover";
    });
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0]["type"], "deal");
    EXPECT_EQ(second[0]["round"], 1);
    const auto pass = std::find_if(second.begin(), second.end(), [](const json& j) { return j["type"] == "pass"; });
    ASSERT_NE(pass, second.end());
    EXPECT_EQ((*pass)["round"], 1);
    EXPECT_EQ((*pass)["direction"], 1);
    // The decliner's seat still plays, for the computer now.
    const auto& actors = second[0]["actors"];
    const auto seat = std::find(actors.begin(), actors.end(), decliner) - actors.begin();
    ASSERT_LT(seat, 4);
    EXPECT_TRUE(std::any_of(second.begin(), second.end(),
                            [&](const json& j) { return j["type"] == "play" && j["seat"] == seat; }));
  }
  for (const std::string& problem : checkTableLogs({log(1), log(2), log(3), log(4)}, 1)) ADD_FAILURE() << problem;
  for (const std::string& problem : checkTableLogs({log(1), log(2), log(4)}, 2)) ADD_FAILURE() << problem;
  EXPECT_TRUE(std::filesystem::exists(shots + "/rematch-question.png"));
  EXPECT_TRUE(std::filesystem::exists(shots + "/countdown.png"));
}

// At a random table the next round is dealt after the countdown. The next game is no rematch: each
// device leaves the room, reloads the table and matchmakes afresh, so its second game meets whoever
// is looking then, or goes on against computer seats.
TEST_F(OnlineTable, ARandomTableCountsDownToEachRoundAndMatchmakesAfreshForTheNextGame) {
  const std::vector<std::string> how = {"--online", "random", "--games", "2"};
  start(1, 3, how, {kShortGames});
  ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  for (int d = 2; d <= 3; ++d) start(d, 3, how, {kShortGames});
  expectAllFinish();
  std::map<std::string, std::vector<std::filesystem::path>> secondTables;  // room -> its devices' logs
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE("device " + std::to_string(d));
    EXPECT_GE(expectCountdownBeforeEachNextRound(log(d)), 2) << "at least once in each game";
    EXPECT_EQ(logLines(log(d), "game").size(), 2u);
    EXPECT_TRUE(logLines(log(d), "rematch").empty());
    const auto first = ofGame(logLines(log(d), "deal"), 1), second = ofGame(logLines(log(d), "deal"), 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first[0]["mode"], "online");
    const auto joined = logLines(log(d), "joined");
    ASSERT_EQ(joined.size(), 2u) << "a room for each game";
    if (second[0]["mode"] == "online")
      secondTables[joined[1]["room"]].push_back(log(d));
    else
      EXPECT_EQ(second[0]["mode"], "fake");
    for (const std::string& problem : checkTableLogs({log(d)}, 2)) ADD_FAILURE() << problem;
  }
  for (const std::string& problem : checkTableLogs({log(1), log(2), log(3)}, 1)) ADD_FAILURE() << problem;
  for (const auto& [room, logs] : secondTables)
    for (const std::string& problem : checkTableLogs(logs, 2)) ADD_FAILURE() << "room " << room << ": " << problem;
}

// Every friend says no: their seats go to the computer, and the one who asked is told that all
// players left (its run ends as a notice ends it). Its profile counts only the game it played.
TEST_F(OnlineTable, WhenEveryFriendDeclinesTheAskerIsToldAllPlayersLeft) {
  const std::string code = dir.file("room.txt");
  start(1, 3, {"--online", "create", "--room-file", code, "--games", "2"}, {kOneRoundGames});
  ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  for (int d = 2; d <= 3; ++d)
    start(d, 3, {"--online", "join", "--room-file", code, "--games", "2", "--rematch", "decline"}, {kOneRoundGames});
  EXPECT_EQ(devices[0]->wait(kGameSeconds), 1) << readWhole(output(1));
  for (int d = 2; d <= 3; ++d) {
    EXPECT_EQ(devices[d - 1]->wait(kGameSeconds), 0) << readWhole(output(d));
    ASSERT_EQ(rematchLines(log(d), "ended").size(), 1u) << readWhole(log(d));
    EXPECT_EQ(rematchLines(log(d), "ended")[0]["reason"], "declined");
  }
  const auto notices = logLines(log(1), "notice");
  ASSERT_EQ(notices.size(), 1u) << readWhole(output(1));
  EXPECT_EQ(notices[0]["title"], "PLAYERLEFT");
  EXPECT_EQ(notices[0]["text"], "ALLPLAYERSLEFT");
  EXPECT_EQ(rematchLines(log(1), "asked").size(), 1u);
  EXPECT_EQ(rematchLines(log(1), "declined").size(), 2u);
  ASSERT_EQ(rematchLines(log(1), "ended").size(), 1u);
  EXPECT_EQ(rematchLines(log(1), "ended")[0]["reason"], "alone");
  EXPECT_TRUE(rematchLines(log(1), "started").empty());
  EXPECT_TRUE(ofGame(logLines(log(1), "deal"), 2).empty());
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(savedInt(dir.file("d" + std::to_string(d)), "gamesPlayed"), 1) << d;
  for (const std::string& problem : checkTableLogs({log(1), log(2), log(3)}, 1)) ADD_FAILURE() << problem;
}

// Two friends ask at once: the master asks the others only once, each device is asked at most once,
// and one rematch starts, counted once everywhere, with no seat left to the computer.
TEST_F(OnlineTable, TwoFriendsAskingAtOnceMakeOneRematch) {
  const std::string code = dir.file("room.txt");
  start(1, 3, {"--online", "create", "--room-file", code, "--games", "2"}, {kOneRoundGames});
  ASSERT_TRUE(waitForText(log(1), "\"joined\"", kJoinSeconds)) << readWhole(output(1));
  start(2, 3, {"--online", "join", "--room-file", code, "--games", "2", "--rematch", "ask"}, {kOneRoundGames});
  start(3, 3, {"--online", "join", "--room-file", code, "--games", "2"}, {kOneRoundGames});
  expectAllFinish();
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE("device " + std::to_string(d));
    EXPECT_LE(rematchLines(log(d), "question").size(), 1u);
    const auto started = rematchLines(log(d), "started");
    ASSERT_EQ(started.size(), 1u) << readWhole(log(d));
    EXPECT_EQ(started[0]["computer"], json::array());
    EXPECT_EQ(started[0]["gamesPlayed"], 2);
    EXPECT_EQ(savedInt(dir.file("d" + std::to_string(d)), "gamesPlayed"), 2);
    EXPECT_EQ(logLines(log(d), "game").size(), 2u);
  }
  EXPECT_EQ(rematchLines(log(3), "question").size(), 1u) << "asked once, though two asked";
  for (const std::string& problem : checkTableLogs({log(1), log(2), log(3)})) ADD_FAILURE() << problem;
}

}  // namespace
