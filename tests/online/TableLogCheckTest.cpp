// The table-log checker on real logs: offline games played by the `hearts` binary, one process per
// device, each log rewritten as that device at an online table would have written it (itself at
// seat 0, every seat's actor on the deal lines). Untouched, the logs agree; each tampering is found
// and blamed on the log it was done to.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TableLogCheck.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Not 0..3, so a seat mistaken for an actor, or an actor for a seat, does not line up by chance.
const std::vector<int> kActors = {7, 2, 11, 5};

fs::path scratch() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("hearts-table-log-check-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::vector<std::string> readLines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One offline log per device, each from a process of its own with the same seed: the same games.
const std::vector<std::vector<std::string>>& offlineLogs(int seats) {
  static std::map<int, std::vector<std::vector<std::string>>> made;
  auto& logs = made[seats];
  if (!logs.empty()) return logs;
  for (int device = 0; device < seats; ++device) {
    const fs::path dir = scratch() / ("offline-" + std::to_string(seats) + "-" + std::to_string(device));
    const std::string command = std::string(HEARTS_BIN) +
                                " --headless --skin offline --autoplay --games 2 --seed 11 --players " +
                                std::to_string(seats) + " --data-dir " + (dir / "data").string() + " --log " +
                                (dir / "log.jsonl").string() + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    logs.push_back(readLines(dir / "log.jsonl"));
    EXPECT_GT(logs.back().size(), 100u) << command;
  }
  return logs;
}

// The log as device `device` of the table writes it: its seat s is seat (s + device) of the log
// given, which is device 0's.
std::vector<json> asDevice(const std::vector<std::string>& lines, int seats, int device) {
  auto seat = [&](int original) { return original < 0 ? original : (original - device + seats) % seats; };
  auto rotate = [&](const json& bySeat) {
    json out = json::array();
    for (int s = 0; s < seats; ++s) out.push_back(bySeat[(s + device) % seats]);
    return out;
  };
  std::vector<json> out;
  for (const std::string& line : lines) {
    json j = json::parse(line);
    const std::string type = j["type"];
    if (type == "deal") {
      j["hands"] = rotate(j["hands"]);
      json actors = json::array();
      for (int s = 0; s < seats; ++s) actors.push_back(kActors[(s + device) % seats]);
      j["actors"] = actors;
      j["mode"] = "friends";
    } else if (type == "pass") {
      for (auto& p : j["passes"]) {
        p["from"] = seat(p["from"]);
        p["to"] = seat(p["to"]);
      }
    } else if (type == "play") {
      j["seat"] = seat(j["seat"]);
    } else if (type == "trick") {
      j["winner"] = seat(j["winner"]);
    } else if (type == "round") {
      j["points"] = rotate(j["points"]);
      j["totals"] = rotate(j["totals"]);
      j["moon"] = seat(j["moon"]);
    } else if (type == "game") {
      j["totals"] = rotate(j["totals"]);
      std::vector<int> winners;
      for (int w : j["winners"]) winners.push_back(seat(w));
      std::sort(winners.begin(), winners.end());
      j["winners"] = winners;
    }
    out.push_back(j);
  }
  return out;
}

std::string nameOf(int device) { return "device-" + std::to_string(device) + "/log.jsonl"; }

std::vector<TableLog> table(const std::vector<std::vector<json>>& devices) {
  std::vector<TableLog> logs;
  for (size_t d = 0; d < devices.size(); ++d) {
    TableLog log{nameOf(int(d)), {}};
    for (const json& j : devices[d]) log.lines.push_back(j.dump());
    logs.push_back(log);
  }
  return logs;
}

// Made once per table size; each test gets its own copy to tamper with.
std::vector<std::vector<json>> onlineTable(int seats) {
  static std::map<int, std::vector<std::vector<json>>> made;
  auto& devices = made[seats];
  if (devices.empty())
    for (int d = 0; d < seats; ++d) devices.push_back(asDevice(offlineLogs(seats)[d], seats, d));
  return devices;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string s;
  for (const auto& p : problems) s += "  " + p + "\n";
  return s;
}

bool is(const json& j, const char* type, int game, int round) {
  return j["type"] == type && j["game"] == game && j["round"] == round;
}

// Indexes of the play lines of one round, trick by trick.
std::vector<std::vector<size_t>> tricksOf(const std::vector<json>& log, int game, int round) {
  std::vector<std::vector<size_t>> tricks;
  for (size_t i = 0; i < log.size(); ++i) {
    if (!is(log[i], "play", game, round)) continue;
    const size_t t = log[i]["trick"].get<size_t>();
    if (tricks.size() < t) tricks.resize(t);
    tricks[t - 1].push_back(i);
  }
  return tricks;
}

char suitOf(const json& play) {
  const std::string card = play["card"];
  return card[card.size() - 2];
}

// ---- Tamperings: each changes a device's log and says whether it found what it changes ---------

using Tamper = std::function<bool(std::vector<json>&, int seats)>;

bool changeCard(std::vector<json>& log, int) {
  const auto tricks = tricksOf(log, 1, 2);
  log[tricks[1][1]]["card"] = log[tricks[2][0]]["card"];
  return true;
}

bool giveTrickToTheNextSeat(std::vector<json>& log, int seats) {
  for (json& j : log)
    if (is(j, "trick", 1, 1) && j["trick"] == 3) {
      j["winner"] = (j["winner"].get<int>() + 1) % seats;
      return true;
    }
  return false;
}

// A follower who held the suit led plays another suit in its place: the two cards change lines.
bool playOffSuit(std::vector<json>& log, int) {
  for (int round = 1; round <= 3; ++round) {
    const auto tricks = tricksOf(log, 1, round);
    for (size_t t = 1; t < tricks.size(); ++t)
      for (size_t k = 1; k < tricks[t].size(); ++k) {
        json& follow = log[tricks[t][k]];
        if (suitOf(follow) != suitOf(log[tricks[t][0]])) continue;
        for (size_t later = t + 1; later < tricks.size(); ++later)
          for (size_t i : tricks[later]) {
            if (log[i]["seat"] != follow["seat"] || suitOf(log[i]) == suitOf(follow)) continue;
            std::swap(follow["card"], log[i]["card"]);
            return true;
          }
      }
  }
  return false;
}

// The second and third cards of a trick logged the other way round: the third seat plays early.
bool playOutOfTurn(std::vector<json>& log, int) {
  const auto tricks = tricksOf(log, 1, 1);
  std::swap(log[tricks[4][1]], log[tricks[4][2]]);
  return true;
}

bool miscountTotal(std::vector<json>& log, int) {
  for (json& j : log)
    if (is(j, "round", 1, 3)) {
      j["totals"][1] = j["totals"][1].get<int>() + 10;
      return true;
    }
  return false;
}

bool dropRound(std::vector<json>& log, int) {
  const auto before = log.size();
  std::erase_if(log, [](const json& j) { return j.contains("round") && j["game"] == 1 && j["round"] == 2; });
  return log.size() < before;
}

bool dealDifferently(std::vector<json>& log, int) {
  for (json& j : log)
    if (is(j, "deal", 1, 2)) {
      std::swap(j["hands"][0][0], j["hands"][1][0]);
      return true;
    }
  return false;
}

bool passAnotherCard(std::vector<json>& log, int) {
  for (size_t i = 0; i < log.size(); ++i)
    if (is(log[i], "pass", 1, 1)) {
      // The giver's fourth card in its dealt hand goes in place of its first passed card.
      const int from = log[i]["passes"][0]["from"];
      const json& hand = log[i - 1]["hands"][from];
      log[i]["passes"][0]["cards"][0] = hand[3];
      return true;
    }
  return false;
}

bool crownAnotherWinner(std::vector<json>& log, int seats) {
  for (json& j : log)
    if (j["type"] == "game" && j["game"] == 1) {
      j["winners"] = json::array({(j["winners"][0].get<int>() + 1) % seats});
      return true;
    }
  return false;
}

// The device seats the two players after it the other way round.
bool swapActors(std::vector<json>& log, int) {
  for (json& j : log)
    if (j["type"] == "deal") std::swap(j["actors"][1], j["actors"][2]);
  return true;
}

bool cutALineShort(std::vector<json>& log, int) {
  for (json& j : log)
    if (is(j, "play", 1, 4)) {
      j = "{\"type\":\"play\",\"game\":1,";  // dumped as a JSON string: no object
      return true;
    }
  return false;
}

bool writeABadCardCode(std::vector<json>& log, int) {
  for (json& j : log)
    if (is(j, "play", 1, 2)) {
      j["card"] = "11,h,";
      return true;
    }
  return false;
}

// The second game passes as though the cycle had gone on from the first instead of starting again.
bool passOnFromTheLastGame(std::vector<json>& log, int) {
  for (json& j : log)
    if (is(j, "pass", 2, 1)) {
      j["direction"] = 3;
      return true;
    }
  return false;
}

struct Tampering {
  const char* what;
  Tamper tamper;
  int device;                        // -1: every device alike, so only the rules can tell
  std::vector<std::string> oneLine;  // all found together in one problem
  std::string everyLine;             // found in every problem
};

const std::vector<Tampering>& tamperings() {
  static const std::vector<Tampering> all = {
      {"a changed card", changeCard, 1, {"device-1/log.jsonl game 1 round 2 trick 2: ", "plays"}, "device-1"},
      {"a trick given to the next seat",
       giveTrickToTheNextSeat,
       2,
       {"device-2/log.jsonl game 1 round 1 trick 3: ", "took it"},
       "device-2"},
      {"a card off suit on every device",
       playOffSuit,
       -1,
       {"device-1/log.jsonl game 1 round", "must follow suit"},
       "must follow suit"},
      {"a card out of turn on every device",
       playOutOfTurn,
       -1,
       {"device-2/log.jsonl game 1 round 1 trick 5: ", "out of turn"},
       "out of turn"},
      {"a wrong total", miscountTotal, 1, {"device-1/log.jsonl game 1 round 3: ", "totals"}, "device-1"},
      {"a wrong total in the log the others are held against",
       miscountTotal,
       0,
       {"device-0/log.jsonl game 1 round 3: ", "totals"},
       "device-0"},
      {"a missing round", dropRound, 1, {"device-1/log.jsonl game 1 round 2: missing"}, "device-1"},
      {"a hand dealt differently", dealDifferently, 1, {"device-1/log.jsonl game 1 round 2: ", "is dealt"}, "device-1"},
      {"a different card passed", passAnotherCard, 2, {"device-2/log.jsonl game 1 round 1: ", "passes"}, "device-2"},
      {"another winner", crownAnotherWinner, 1, {"device-1/log.jsonl game 1: ", "winners"}, "device-1"},
      {"two seats the other way round", swapActors, 1, {"device-1/log.jsonl game 1 round 1: ", "is dealt"}, "device-1"},
      {"a line cut short", cutALineShort, 2, {"device-2/log.jsonl line ", "no JSON object"}, "device-2"},
      {"a second game that does not start the pass cycle again",
       passOnFromTheLastGame,
       -1,
       {"game 2 round 1: ", "passes in direction 3, but round 1 passes in direction 1"},
       "game 2 round 1"},
      {"an unknown card code",
       writeABadCardCode,
       1,
       {"device-1/log.jsonl line ", "\"11,h,\" is no card code"},
       "device-1"},
  };
  return all;
}

class TableLogCheck : public ::testing::TestWithParam<int> {};

TEST_P(TableLogCheck, TheDevicesOfOneTableAgreeThroughTheirFiles) {
  const int seats = GetParam();
  const auto devices = onlineTable(seats);
  std::vector<fs::path> paths;
  for (int d = 0; d < seats; ++d) {
    const fs::path p = scratch() / ("agree-" + std::to_string(seats)) / ("device-" + std::to_string(d)) / "log.jsonl";
    fs::create_directories(p.parent_path());
    std::ofstream out(p);
    for (const json& j : devices[d]) out << j.dump() << "\n";
    paths.push_back(p);
  }
  const auto problems = checkTableLogs(paths);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_P(TableLogCheck, EveryTamperingIsFoundAndBlamedOnItsLog) {
  const int seats = GetParam();
  for (const Tampering& t : tamperings()) {
    SCOPED_TRACE(t.what);
    auto devices = onlineTable(seats);
    for (int d = 0; d < seats; ++d) {
      if (t.device < 0 || t.device == d) {
        ASSERT_TRUE(t.tamper(devices[d], seats)) << "nothing to tamper with";
      }
    }
    const auto problems = checkTableLogLines(table(devices));
    ASSERT_FALSE(problems.empty());
    const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return std::all_of(t.oneLine.begin(), t.oneLine.end(),
                         [&](const std::string& part) { return p.find(part) != std::string::npos; });
    });
    EXPECT_TRUE(found) << joined(problems);
    for (const auto& p : problems) EXPECT_NE(p.find(t.everyLine), std::string::npos) << p;
    // Told in a few lines, not a flood: a reader has to find the cause among them.
    EXPECT_LE(problems.size(), 3u * seats + 4) << joined(problems);
  }
}

INSTANTIATE_TEST_SUITE_P(Seats, TableLogCheck, ::testing::Values(3, 4));

// A rematch one device declined: it has the first game only, the others both. Whole, the logs do not
// line up; game by game, each over the devices that played it, they do.
TEST(TableLogCheckGameByGame, EachGameIsCheckedOverTheDevicesThatPlayedIt) {
  auto devices = onlineTable(4);
  std::erase_if(devices[3], [](const json& j) { return j.contains("game") && j["game"] == 2; });
  const auto whole = checkTableLogLines(table(devices));
  EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](const std::string& p) {
    return p.find("game 2 round 1: missing") != std::string::npos;
  })) << joined(whole);

  std::vector<TableLog> first, second;
  for (const TableLog& log : table(devices)) {
    first.push_back(onlyGame(log, 1));
    if (log.name != nameOf(3)) second.push_back(onlyGame(log, 2));
  }
  EXPECT_TRUE(checkTableLogLines(first).empty()) << joined(checkTableLogLines(first));
  EXPECT_TRUE(checkTableLogLines(second).empty()) << joined(checkTableLogLines(second));
  ASSERT_FALSE(second[0].lines.empty());
  EXPECT_EQ(json::parse(second[0].lines.front())["game"], 2);
}

// A game a test ends early (a lower match point) says so on its game line, and is held to it.
TEST(TableLogCheckMatchPoint, AShorterGameEndsWhereItsGameLineSays) {
  std::vector<json> firstRound;
  json round;
  for (const json& j : asDevice(offlineLogs(4)[0], 4, 0)) {
    if (!j.contains("round") || j["game"] != 1 || j["round"] != 1) continue;
    firstRound.push_back(j);
    if (j["type"] == "round") round = j;
  }
  ASSERT_TRUE(round.is_object());
  const std::vector<int> totals = round["totals"];
  const int highest = *std::max_element(totals.begin(), totals.end());
  const int lowest = *std::min_element(totals.begin(), totals.end());
  std::vector<int> winners;
  for (int s = 0; s < 4; ++s)
    if (totals[s] == lowest) winners.push_back(s);
  struct Case {
    const char* what;
    std::optional<int> matchPoint;
    std::string problem;  // empty: none
  };
  for (const Case& c :
       {Case{"no match point: the game should have gone on", std::nullopt, "none of them 100"},
        Case{"the highest total is the match point", highest, ""},
        Case{"no total reached the match point", highest + 1, "none of them " + std::to_string(highest + 1)},
        Case{"a match point no game has", 0, "which is no game's limit"}}) {
    SCOPED_TRACE(c.what);
    json game{{"type", "game"}, {"game", 1}, {"rounds", 1}, {"totals", totals}, {"winners", winners}};
    if (c.matchPoint) game["matchPoint"] = *c.matchPoint;
    std::vector<std::string> lines;
    for (const json& j : firstRound) lines.push_back(j.dump());
    lines.push_back(game.dump());
    const auto problems = checkTableLogLines({{"short.jsonl", lines}});
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << joined(problems);
    } else {
      EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
        return p.find(c.problem) != std::string::npos;
      })) << joined(problems);
    }
  }
}

// Deal lines as an older log writes them, with neither actors nor mode.
std::vector<std::string> withoutActors(std::vector<json> log) {
  std::vector<std::string> lines;
  for (json& j : log) {
    if (j["type"] == "deal") {
      j.erase("actors");
      j.erase("mode");
    }
    lines.push_back(j.dump());
  }
  return lines;
}

// Without actors one log alone is still held to the rules, but two cannot be lined up.
TEST(TableLogCheckWithoutActors, OneLogIsCheckedAgainstTheRulesAndTwoCannotBeLinedUp) {
  const auto& offline = offlineLogs(4);
  const auto plain = withoutActors(asDevice(offline[0], 4, 0));
  EXPECT_TRUE(checkTableLogLines({{"alone.jsonl", plain}}).empty());

  auto offSuit = asDevice(offline[0], 4, 0);
  ASSERT_TRUE(playOffSuit(offSuit, 4));
  const auto alone = checkTableLogLines({{"alone.jsonl", withoutActors(offSuit)}});
  ASSERT_EQ(alone.size(), 1u) << joined(alone);
  EXPECT_NE(alone[0].find("must follow suit"), std::string::npos) << alone[0];

  const auto two = checkTableLogLines({{"a.jsonl", plain}, {"b.jsonl", withoutActors(asDevice(offline[1], 4, 1))}});
  EXPECT_EQ(two.size(), 2u) << joined(two);
  for (const auto& p : two) EXPECT_NE(p.find("without actors"), std::string::npos) << p;
}

TEST(TableLogCheckFiles, ALogThatCannotBeReadOrHoldsNothingIsAProblem) {
  const fs::path empty = scratch() / "empty" / "log.jsonl";
  fs::create_directories(empty.parent_path());
  std::ofstream(empty).flush();
  const auto unreadable = checkTableLogs({scratch() / "absent" / "log.jsonl", empty});
  ASSERT_EQ(unreadable.size(), 1u) << joined(unreadable);
  EXPECT_EQ(unreadable[0], "absent/log.jsonl: cannot be read");
  const auto nothing = checkTableLogs({empty});
  ASSERT_EQ(nothing.size(), 1u) << joined(nothing);
  EXPECT_EQ(nothing[0], "log.jsonl: holds no deal");
  EXPECT_FALSE(checkTableLogs({}).empty());
}

}  // namespace
