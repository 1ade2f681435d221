#pragma once
// The command line of `hearts`. Kept stable: tests and benchmarks are built on it.
#include <optional>
#include <string>
#include <vector>

#include "rules/HardPlayer.h"

namespace hearts {

struct CommandLine {
  std::string dataDir;
  bool headless = false;
  std::string screenshot;
  double at = 0;
  double timeScale = 1;
  std::string script;
  std::optional<unsigned long long> seed;
  int width = 1280, height = 720;
  bool autoplay = false;
  int games = 1;
  int players = 4;
  std::string log;
  bool timeScaleGiven = false;
  bool help = false;
  // Signs this data folder's device in to the backend ("guest"), prints the outcome and exits.
  std::string signIn;
  std::string name;         // the guest's name for --sign-in
  std::string leaderboard;  // --sign-in then prints this leaderboard's top rows
  // The skin (build mode) to run, by name or position in the skin file; empty: HEARTS_SKIN, else the file's own.
  std::string skin;
  // Autoplay as one device at an online table: "random", "create" or "join"; empty: offline.
  std::string online;
  std::string room;      // the private table's room code, four decimal digits
  std::string roomFile;  // create: where its room code is written; join: where the code is waited for
  // Autoplay: lines this device types into the table chat once the first trick has started.
  std::vector<std::string> chatLines;
  // Autoplay offline: the computer's level at each seat (--difficulty for all, --seat-levels one by
  // one); empty: every seat at the default.
  std::vector<rules::Difficulty> seatLevels;
  bool difficultyGiven = false;
  // At a private table: "ask" for each rematch, or answer a friend's with "accept" or "decline";
  // empty: the creator asks and joiners accept.
  std::string rematch;
  // The data of the notification whose click started this run; empty when it was not one.
  std::string notificationData;
  // Shows the data folder's due reminder on the desktop and waits for the player, instead of playing.
  bool deliverNotification = false;
  // What was read and set aside rather than refused, one line each, for the log.
  std::vector<std::string> notices;

  // The skin this run asks for: --skin, else a non-empty HEARTS_SKIN, else empty.
  std::string skinChoice() const;

  // Reads argv; false with `error` set for anything it does not understand.
  bool parse(int argc, const char* const* argv, std::string& error);
  static std::string usage();
};

}  // namespace hearts
