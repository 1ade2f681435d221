// Plays whole games with the real binary and checks every line of its log against the rules core.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "rules/CardCode.h"
#include "rules/CardSet.h"
#include "rules/ComputerPlayer.h"
#include "rules/LegalPlays.h"
#include "rules/PassCycle.h"
#include "rules/Scoring.h"
#include "rules/Trick.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace rules;

namespace {

// Gives the binary's exit code, or -1 when the command did not exit normally. prefix goes straight
// in front of the binary's path, so it must end in a space; it can set a variable for that one run
// or name a command to wrap it.
int runHearts(const std::string& args, const std::string& prefix = "") {
  int raw = std::system((prefix + HEARTS_BIN + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. An
// unreadable card has failed the test by then; the two of clubs just lets the caller go on.
Card code(const json& j) {
  auto c = CardCode::parse(j.get<std::string>());
  EXPECT_TRUE(c.has_value()) << j;
  return c.value_or(TWO_OF_CLUBS);
}

// A file that cannot be opened gives an empty list, not an error, so callers need a check of their
// own, such as empty() or a count of games. A line that is not JSON makes json::parse throw.
std::vector<json> readLog(const fs::path& p) {
  std::vector<json> lines;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) lines.push_back(json::parse(line));
  return lines;
}

// Follows the log as a table would and fails at the first line the rules do not allow.
void checkLog(const std::vector<json>& log, int seats, int games) {
  std::array<CardSet, 4> hands{};
  std::array<int, 4> taken{}, totals{};
  Trick trick;
  bool broken = false, first = true;
  // expectSeat is -1 until a round's opening card has been played; passIndex moves on once a round
  // and starts again with each game.
  int expectSeat = -1, passIndex = 0, gamesSeen = 0, roundsInGame = 0;
  int coins = 1000;  // a fresh profile
  // Seats the deal line says are hard: their cards are checked for legality, not for the default's choice.
  std::array<bool, 4> hard{};
  std::array<long, 4> pointsSum{};
  long rounds = 0;
  bool summarySeen = false;
  for (const json& e : log) {
    std::string type = e["type"];
    SCOPED_TRACE(e.dump());
    if (type == "deal") {
      ASSERT_EQ(e["seats"], seats);
      CardSet all;
      for (int s = 0; s < seats; ++s) {
        hands[s] = CardSet();
        for (const auto& c : e["hands"][s]) hands[s].add(code(c));
        ASSERT_EQ(hands[s].count(), seats == 4 ? 13 : 17);
        all = all | hands[s];
      }
      // The union counts each card once, so 4 x 13 = 52 or 3 x 17 = 51 comes out only if no card
      // was dealt twice.
      ASSERT_EQ(all.count(), seats == 4 ? 52 : 51);
      ASSERT_EQ(e["levels"].size(), static_cast<size_t>(seats));
      for (int s = 0; s < seats; ++s) {
        ASSERT_TRUE(e["levels"][s] == "default" || e["levels"][s] == "hard");
        hard[s] = e["levels"][s] == "hard";
      }
      if (seats == 3) {
        ASSERT_FALSE(all.contains(TWO_OF_DIAMONDS));
      }
      taken = {};
      broken = false;
      first = true;
      trick.clear();
      expectSeat = -1;
      ++roundsInGame;
      PassCycle::getPassDirection(passIndex, seats);  // wraps the cycle index as the table does
    } else if (type == "pass") {
      int index = passIndex;
      int d = PassCycle::getPassDirection(index, seats);
      ASSERT_EQ(e["direction"], d);
      ASSERT_EQ(e["passes"].size(), static_cast<size_t>(seats));
      std::array<CardSet, 4> given{};
      for (const auto& p : e["passes"]) {
        int from = p["from"], to = p["to"];
        ASSERT_EQ(to, PassCycle::getPassPlayer(from, d, seats));
        // Judged against the hand before the exchange: cards passed to this seat are not in it
        // yet, because the seats' choices are all gathered in given first.
        CardList chosen = ComputerPlayer::choosePass(hands[from]);
        ASSERT_EQ(p["cards"].size(), 3u);
        if (!hard[from]) {
          for (int i = 0; i < 3; ++i) ASSERT_EQ(code(p["cards"][i]), chosen[i]) << "the first three in hand order";
        }
        for (const auto& c : p["cards"]) given[from].add(code(c));
        // A set drops repeats, so a count of 3 means three different cards; the empty difference
        // below means the seat held them all.
        ASSERT_EQ(given[from].count(), 3);
        ASSERT_EQ(given[from] - hands[from], CardSet()) << "a pass from the seat's own hand";
      }
      PassCycle::exchange(hands, given, d, seats);
    } else if (type == "play") {
      int seat = e["seat"];
      Card c = code(e["card"]);
      // The deal does not fix who leads, since the pass can move the two of clubs; its holder is
      // checked at the first play.
      if (expectSeat < 0) {
        ASSERT_TRUE(hands[seat].contains(TWO_OF_CLUBS)) << "the two of clubs leads the round";
      } else {
        ASSERT_EQ(seat, expectSeat);
      }
      // The opening lead counts as following clubs, while a lead in a later trick has no suit to
      // follow. first stays true until the whole first trick is closed, not just its first card.
      Suit led = trick.empty() ? (first ? Suit::Club : Suit::None) : trick.ledSuit();
      CardSet legal = LegalPlays::legal(hands[seat], led, broken, first);
      ASSERT_TRUE(legal.contains(c)) << "an illegal card";
      if (!hard[seat]) {
        ASSERT_EQ(c, ComputerPlayer::chooseLowest(legal)) << "the computer plays its lowest legal card";
      }
      hands[seat].remove(c);
      trick.add(seat, c);
      // Updated after the legality check, so a heart is judged by the state before it was played
      // and cannot allow itself.
      broken = broken || c.isHeart();
      expectSeat = (seat + 1) % seats;
    } else if (type == "trick") {
      ASSERT_EQ(trick.size(), seats);
      ASSERT_EQ(e["winner"], trick.winnerSeat());
      ASSERT_EQ(e["points"], trick.points());
      // Winner and points are read from the trick, so they must be used before clear(). The winner
      // then leads the next trick, replacing the next-in-turn seat set by the last play.
      taken[trick.winnerSeat()] += trick.points();
      expectSeat = trick.winnerSeat();
      trick.clear();
      first = false;
    } else if (type == "round") {
      for (int s = 0; s < seats; ++s) ASSERT_TRUE(hands[s].empty());
      // The span leaves out the unused fourth entry of a three-seat table, which would otherwise
      // be scored as a player with 0 points.
      auto closed = Scoring::closeRound(std::span<const int>(taken.data(), seats));
      ASSERT_EQ(e["moon"], closed.moonSeat);
      for (int s = 0; s < seats; ++s) {
        ASSERT_EQ(e["points"][s], closed.points[s]);
        totals[s] += closed.points[s];
        pointsSum[s] += closed.points[s];
        ASSERT_EQ(e["totals"][s], totals[s]);
      }
      ++passIndex;
      ++rounds;
    } else if (type == "game") {
      ASSERT_TRUE(Scoring::isGameOver(std::span<const int>(totals.data(), seats)));
      ASSERT_EQ(e["rounds"], roundsInGame);
      auto winners = Scoring::winners(std::span<const int>(totals.data(), seats));
      ASSERT_EQ(e["winners"].size(), static_cast<size_t>(winners.size()));
      for (int i = 0; i < winners.size(); ++i) ASSERT_EQ(e["winners"][i], winners[i]);
      // Played for the offline stake: it goes into the pot, and a local win shares the pot out.
      int stake = e["stake"];
      ASSERT_EQ(stake, 100);
      coins -= stake;
      // With four seats the pot is 100 + 3 x 100 = 400: a lone winner goes from 1000 to 900 and
      // then 1300, while with two winners each gets 200 and seat 0 ends on 1100. The division
      // drops any remainder.
      if (winners.contains(0)) coins += (stake + 100 * (seats - 1)) / winners.size();
      ASSERT_EQ(e["coins"], coins);
      ++gamesSeen;
      // Coins, pointsSum and rounds are left alone here: they run on over all the games and feed
      // later game lines and the summary.
      totals = {};
      passIndex = 0;
      roundsInGame = 0;
    } else if (type == "summary") {
      ASSERT_FALSE(summarySeen) << "one summary, at the end";
      summarySeen = true;
      ASSERT_EQ(e["games"], games);
      ASSERT_EQ(e["rounds"], rounds);
      for (int s = 0; s < seats; ++s) {
        EXPECT_EQ(e["levels"][s], hard[s] ? "hard" : "default");
        EXPECT_NEAR(e["meanPoints"][s].get<double>(), static_cast<double>(pointsSum[s]) / static_cast<double>(rounds),
                    1e-9);
      }
    } else {
      FAIL() << "unknown line";
    }
    ASSERT_TRUE(!summarySeen || type == "summary") << "nothing after the summary";
  }
  // A log cut short between two lines could pass every check in the loop, so the end of the run is
  // checked here.
  EXPECT_TRUE(summarySeen);
  EXPECT_EQ(gamesSeen, games);
}

class Autoplay : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("hearts-autoplay-" + std::to_string(GetParam()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST_P(Autoplay, EveryLoggedMoveFollowsTheRulesAndTheSameSeedGivesTheSameLog) {
  int seats = GetParam();
  // Two fresh profiles: the coins carry over from game to game within one profile.
  std::string args =
      "--headless --skin offline --autoplay --games 3 --players " + std::to_string(seats) + " --seed 42 --data-dir ";
  ASSERT_EQ(runHearts(args + (dir / "data-a").string() + " --log " + (dir / "a.jsonl").string()), 0);
  ASSERT_EQ(runHearts(args + (dir / "data-b").string() + " --log " + (dir / "b.jsonl").string()), 0);
  auto a = readLog(dir / "a.jsonl");
  ASSERT_FALSE(a.empty());
  checkLog(a, seats, 3);
  std::ifstream fa(dir / "a.jsonl"), fb(dir / "b.jsonl");
  std::stringstream sa, sb;
  sa << fa.rdbuf();
  sb << fb.rdbuf();
  // Compares the raw text, so field order and number format must repeat too, not just the moves.
  EXPECT_EQ(sa.str(), sb.str());
}

// Covers both TEST_P bodies, also the one further down: gtest joins tests and values at start-up,
// not in file order.
INSTANTIATE_TEST_SUITE_P(Seats, Autoplay, ::testing::Values(3, 4));

// Hard seats through the real table: every card still legal, the logs say which seat played at
// which level, the same seed gives the same log, and the default seats still play their lowest card.
TEST_P(Autoplay, HardSeatsPlayLegallyAndReproducibly) {
  const int seats = GetParam();
  // One level per seat, so the list has to match the table size. Seat 1 differs between the two
  // lists, which lets the check on the log's first line show that the levels follow the option.
  const std::string levels = seats == 4 ? "hard,default,hard,default" : "default,hard,hard";
  const std::string args = "--headless --skin offline --autoplay --games 2 --players " + std::to_string(seats) +
                           " --seat-levels " + levels + " --seed 17 --data-dir ";
  ASSERT_EQ(runHearts(args + (dir / "data-a").string() + " --log " + (dir / "a.jsonl").string()), 0);
  ASSERT_EQ(runHearts(args + (dir / "data-b").string() + " --log " + (dir / "b.jsonl").string()), 0);
  auto a = readLog(dir / "a.jsonl");
  ASSERT_FALSE(a.empty());
  checkLog(a, seats, 2);
  ASSERT_EQ(a.front()["levels"][1], seats == 4 ? "default" : "hard");
  ASSERT_EQ(a.front()["levels"][2], "hard");
  std::ifstream fa(dir / "a.jsonl"), fb(dir / "b.jsonl");
  std::stringstream sa, sb;
  sa << fa.rdbuf();
  sb << fb.rdbuf();
  EXPECT_EQ(sa.str(), sb.str());
}

// The online build with no backend to answer: autoplay still comes to an end, whatever it reports.
TEST(AutoplayOnline, WithoutABackendItDoesNotHang) {
  const fs::path dir = fs::temp_directory_path() / ("hearts-autoplay-online-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string args = "--headless --skin online --autoplay --games 1 --seed 7 --data-dir " +
                           (dir / "data").string() + " --log " + (dir / "log.jsonl").string();
  // timeout says 124 when it had to stop the game.
  EXPECT_NE(runHearts(args, "timeout 120 "), 124);
  fs::remove_all(dir);
}

// Exit code 2 answers refused arguments, 1 a log file that cannot be opened or a bad match point
// from the environment. 5x shows that digits followed by other text do not pass as 5.
TEST(AutoplayArguments, BadValuesAreRefused) {
  EXPECT_EQ(runHearts("--headless --autoplay --players 5"), 2);
  EXPECT_EQ(runHearts("--headless --autoplay --games 0"), 2);
  EXPECT_EQ(runHearts("--headless --autoplay --log /nonexistent/dir/x.jsonl"), 1);
  for (const char* points : {"0", "101", "ten", "5x"})
    EXPECT_EQ(
        runHearts("--headless --skin offline --autoplay", std::string("HEARTS_AUTOPLAY_MATCH_POINT=") + points + " "),
        1)
        << points;
}

// A test's shorter games: each ends at the lower total, and its game line says so.
TEST(AutoplayMatchPoint, EachGameEndsAtTheLowerTotal) {
  const fs::path dir = fs::temp_directory_path() / ("hearts-autoplay-short-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string args = "--headless --skin offline --autoplay --games 2 --seed 5 --data-dir " +
                           (dir / "data").string() + " --log " + (dir / "log.jsonl").string();
  // A round of hearts always gives out points, so with a limit of 1 some seat reaches it in round
  // 1 and each game lasts a single round.
  ASSERT_EQ(runHearts(args, "HEARTS_AUTOPLAY_MATCH_POINT=1 "), 0);
  int games = 0;
  for (const json& e : readLog(dir / "log.jsonl")) {
    if (e["type"] == "deal") {
      EXPECT_EQ(e["round"], 1) << "no game goes past the round that reaches 1 point";
    }
    if (e["type"] != "game") continue;
    ++games;
    EXPECT_EQ(e["rounds"], 1);
    EXPECT_EQ(e["matchPoint"], 1);
  }
  // An empty log would skip the loop and its checks; the count catches that.
  EXPECT_EQ(games, 2);
  fs::remove_all(dir);
}
