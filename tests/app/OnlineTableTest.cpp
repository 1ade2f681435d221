// Online tables end to end: real `hearts` processes, each one device played by the computer, meet
// through the real hearts-relay on a free loopback port. Every complete game is checked by lining
// the devices' logs up by actor: one deal, one set of passes, the same cards, tricks and scores.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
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
  ASSERT_TRUE(peer.start(relay.port(), "v1"));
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

// ---- The next round and the next game -------------------------------------------------------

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
    std::erase_if(second, [](const json& j) { return j["type"] == "rematch" || j["type"] == "countdown"; });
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

// Three friends at a private table; two of them chat under names and with lines full of the
// payload's own delimiters, markup and letters outside ASCII. Every device shows the same lines as
// the same plain text (an emoji-only line is never sent), each its own on the right, and the game
// goes on to the same end on every device.
TEST_F(OnlineTable, ChatLinesReachEveryDeviceAsTheyWereTypedAndTheGameGoesOn) {
  const std::string code = dir.file("room.txt");
  writeProfile(1, "Marta");
  writeProfile(2, "Al,\"Bo}: {Y}");
  writeProfile(3, "Sam");
  const std::string tricky = "He said \"hi\", a:b {x} <size=200>BIG</size> <color=red>r</color> caf\xC3\xA9 \\o/";
  startFirst(3, {"--online", "create", "--room-file", code, "--chat-line", "Hi all! \xF0\x9F\x98\x80", "--chat-line",
                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x82"});
  start(2, 3, {"--online", "join", "--room-file", code, "--chat-line", tricky, "--chat-line", ",message :\"forged\"}"});
  start(3, 3, {"--online", "join", "--room-file", code});
  expectAllFinish();
  expectOneTable("friends");

  using Shown = std::multiset<std::tuple<std::string, std::string, std::string>>;  // sender, name, text
  const std::multiset<std::pair<std::string, std::string>> typed = {
      {"Marta", "Hi all!"},
      {"AlBoY", "He said \"hi\", a:b {x} <size=200>BIG</size> <color=red>r</color> caf \\o/"},
      {"AlBoY", ",message :\"forged\"}"}};
  const size_t ownLines[] = {1, 2, 0};
  std::vector<Shown> shown;
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE("device " + std::to_string(d));
    Shown lines;
    std::multiset<std::pair<std::string, std::string>> texts;
    size_t own = 0;
    std::set<std::string> ownSenders;
    for (const json& l : logLines(log(d), "chat")) {
      const auto sender = l["sender"].get<std::string>(), name = l["name"].get<std::string>(),
                 text = l["text"].get<std::string>();
      lines.insert({sender, name, text});
      texts.insert({name, text});
      if (l["own"].get<bool>()) {
        ++own;
        ownSenders.insert(sender);
      }
    }
    EXPECT_EQ(texts, typed) << readWhole(log(d));
    EXPECT_EQ(own, ownLines[d - 1]);
    EXPECT_LE(ownSenders.size(), 1u) << "one device speaks under one id";
    shown.push_back(lines);
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[0], shown[2]);
}
