#pragma once
// Lines up the autoplay logs of the devices at one online table and checks that they tell one story.
//
// Each device logs from its own point of view (seat 0 is itself), so seats are compared through the
// actor numbers each deal line carries ("actors": the actor of every seat). Round by round every
// device must agree on every seat's dealt hand, the pass, each card played and by whom, each trick's
// winner and points, the round's points and totals, and the game's winners. Each log is also
// replayed through the rules core from its dealt hands and passes, so a play that every device
// agrees on is still refused when no table could have allowed it.
#include <filesystem>
#include <string>
#include <vector>

// One device's log held in memory: the name problems call it by, and its lines.
struct TableLog {
  std::string name;
  std::vector<std::string> lines;
};

// Every problem found, one short line each, naming the log and where in it
// ("b/log.jsonl game 1 round 3 trick 5: actor 2 (seat 1) plays 5,h,: must follow suit").
// Empty when the logs agree and every play is legal. Logs are named by the shortest tail of their
// paths that tells them apart.
// With `game` above 0 only that game's lines of each log are checked: the logs of a table where
// not every device played every game (one declined a rematch) are checked game by game, each over
// the devices that played it.
std::vector<std::string> checkTableLogs(const std::vector<std::filesystem::path>& logs, int game = 0);

// The same for logs already read; the first log is the one the others are compared with.
std::vector<std::string> checkTableLogLines(const std::vector<TableLog>& logs);

// The lines of `log` that belong to game `game`.
TableLog onlyGame(const TableLog& log, int game);
