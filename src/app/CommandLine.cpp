/*
 * Turns the process's arguments into the fields of a CommandLine, or into one error message for
 * the first thing it refuses. Each option's value is checked on its own while parse walks the
 * arguments from left to right; rules that tie options together wait for checkOnline, which runs
 * once every argument has been read. Fields are filled in as the walk goes, so after a failed
 * parse the object holds whatever came before the refusal. Levels, chat lines and notices are
 * appended, so each parse needs a fresh object.
 */
#include "CommandLine.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/LocalNotifications.h"

namespace hearts {

namespace {
// Accepts the text only if the whole of it is a number: strtod must stop at the terminator, so
// "1.5" passes and "1.5s" does not, and end != s refuses the empty string, where nothing was read.
// out is written even when the result is false.
bool toDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}
bool toInt(const char* s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  return end && *end == '\0' && end != s;
}

// The online options only make sense together, whatever order they came in, so they are judged
// once the whole line has been read.
bool checkOnline(const CommandLine& cl, std::string& error) {
  const std::string& online = cl.online;
  const std::string& room = cl.room;
  const std::string& roomFile = cl.roomFile;
  const bool privateTable = online == "create" || online == "join";
  // The checks run in order and the first conflict is the one reported: "--online join" with
  // neither --autoplay nor a room code gets this message, not the one about the code.
  if (!online.empty() && !cl.autoplay) {
    error = "--online plays the computer at an online table and needs --autoplay";
    return false;
  }
  if (!cl.chatLines.empty() && !cl.autoplay) {
    error = "--chat-line is typed by the computer's seat and needs --autoplay";
    return false;
  }
  if ((!room.empty() || !roomFile.empty()) && !privateTable) {
    // Names the option the user typed; when both were given, the message speaks of --room.
    error = std::string(room.empty() ? "--room-file" : "--room") +
            " names a private table: it needs --online create or join";
    return false;
  }
  if (online == "join" && room.empty() && roomFile.empty()) {
    error = "--online join needs the room code: --room CODE or --room-file FILE";
    return false;
  }
  // Only joining has to choose one source for the code. A creating device may have both, since
  // --room asks for a code and --room-file is where the code gets written.
  if (online == "join" && !room.empty() && !roomFile.empty()) {
    error = "--online join takes its room code from --room or from --room-file, not both";
    return false;
  }
  // A non-empty seatLevels stands for either option, because both store their levels there.
  if (!cl.seatLevels.empty() && !cl.autoplay) {
    error = "--difficulty and --seat-levels set the computer's seats and need --autoplay";
    return false;
  }
  if (!cl.seatLevels.empty() && !online.empty()) {
    error = "--difficulty and --seat-levels are for offline tables: online every device plays the default";
    return false;
  }
  // A single level comes from --difficulty and fits a table of any size, so only lists are
  // counted. With "hard,default,default" and players at 4, 3 differs from 4 and the line is
  // refused. This can't be judged while parsing, as --players may follow the list.
  if (cl.seatLevels.size() > 1 && static_cast<int>(cl.seatLevels.size()) != cl.players) {
    error = "--seat-levels names " + std::to_string(cl.seatLevels.size()) + " seats for a table of " +
            std::to_string(cl.players);
    return false;
  }
  if (!cl.rematch.empty() && !privateTable) {
    error = "--rematch is between friends at a private table: it needs --online create or join";
    return false;
  }
  return true;
}
}  // namespace

// Written by hand and not read by parse: a new option needs both a branch there and a line here.
std::string CommandLine::usage() {
  return "usage: hearts [options]\n"
         "  (no options)          play in a window\n"
         "  --data-dir DIR        keep this player's profile and saved game in DIR\n"
         "  --headless            no window and no sound; fixed 1/60 s steps as fast as possible\n"
         "  --screenshot FILE     save a PNG of the screen ...\n"
         "  --at SECONDS          ... at this game time (default 0), then quit\n"
         "  --timescale X         run game time X times faster\n"
         "  --script FILE         drive the app from an input script (tap, drag, key, type, wait, screenshot)\n"
         "  --seed S              seed the random source (tools and tests only)\n"
         "  --autoplay            the computer plays every seat, yours too, through the real table\n"
         "  --games N             ... this many whole games (default 1), then quit\n"
         "  --players 3|4         ... at a table of this many seats (default 4)\n"
         "  --log FILE            ... writing one JSON line per deal, pass, card, trick, round and game\n"
         "  --difficulty default|hard\n"
         "                        ... the computer at every seat plays at this level (default: default)\n"
         "  --seat-levels L,L,L[,L]\n"
         "                        ... or a level per seat in seat order, e.g. hard,default,default,default;\n"
         "                        the log's deal lines say each seat's level, a summary line ends it\n"
         "  --size WxH            screen size in pixels (default 1280x720)\n"
         "  --sign-in guest       sign this data folder's device in to the backend, print one JSON line\n"
         "                        (playFabId, newlyCreated, displayName, coins, xp), then quit\n"
         "  --name NAME           ... with this display name\n"
         "  --leaderboard STAT    ... then print the top 100 of this leaderboard as one more JSON line\n"
         "  --skin NAME|INDEX     run this skin of the skin file (online, offline, ...) instead of its\n"
         "                        default; HEARTS_SKIN says the same when --skin is not given\n"
         "  --online random|create|join\n"
         "                        with --autoplay: be one device at an online table, a random one or a\n"
         "                        private one this device opens or joins\n"
         "  --room CODE           ... the private table's room code, 4 digits (create: ask for this code)\n"
         "  --room-file FILE      ... create: write the room code to FILE; join: wait for FILE, read it\n"
         "  --chat-line TEXT      with --autoplay: type TEXT into the table chat once the first trick has\n"
         "                        started (repeatable, one line each, sent in order)\n"
         "  --rematch ask|accept|decline\n"
         "                        ... after each game but the last: ask the friends for a rematch, or\n"
         "                        answer their question (default: the creator asks, joiners accept)\n"
         "  --notification-data TEXT\n"
         "                        the game was started by a click on its notification, which carried TEXT\n"
         "                        (printable, at most 256 characters; anything else is ignored)\n"
         "  --deliver-notification\n"
         "                        show the data folder's due reminder on the desktop and, when it is\n"
         "                        clicked, start the game from it (run by the desktop's user timer)\n"
         "  --help                this text\n";
}

// Returns false with error set at the first refusal. Giving a plain option twice keeps the last
// value. --help only sets its flag and the walk goes on, so a bad option after it still fails the
// parse.
bool CommandLine::parse(int argc, const char* const* argv, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option. Whatever follows is taken, even if it begins with dashes: "--log --headless" logs to
    // a file called "--headless" and leaves headless unset.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      dataDir = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      screenshot = v;
    } else if (a == "--at") {
      if (!value(v)) return false;
      if (!toDouble(v, at) || at < 0) {
        error = "--at needs a number of seconds, not \"" + std::string(v) + "\"";
        return false;
      }
    } else if (a == "--timescale") {
      if (!value(v)) return false;
      if (!toDouble(v, timeScale) || timeScale <= 0 || timeScale > 100000) {
        error = "--timescale needs a number above 0 (at most 100000), not \"" + std::string(v) + "\"";
        return false;
      }
      // Lets a caller tell a scale that was asked for from the default, even when the two are
      // equal.
      timeScaleGiven = true;
    } else if (a == "--autoplay") {
      autoplay = true;
    } else if (a == "--games") {
      if (!value(v)) return false;
      long long n = 0;
      // The range is tested while n is still a long long, so the cast to int below cannot lose
      // anything. A number too big for long long comes back from strtoll as its limit and is
      // refused here too.
      if (!toInt(v, n) || n < 1 || n > 1000000) {
        error = "--games needs a whole number from 1, not \"" + std::string(v) + "\"";
        return false;
      }
      games = static_cast<int>(n);
    } else if (a == "--players") {
      if (!value(v)) return false;
      long long n = 0;
      if (!toInt(v, n) || (n != 3 && n != 4)) {
        error = "--players needs 3 or 4, not \"" + std::string(v) + "\"";
        return false;
      }
      players = static_cast<int>(n);
    } else if (a == "--difficulty" || a == "--seat-levels") {
      if (!value(v)) return false;
      // One flag covers both options, because a second one would append its levels to the first
      // one's list.
      if (difficultyGiven) {
        error = "--difficulty and --seat-levels are given once, and not both";
        return false;
      }
      difficultyGiven = true;
      const bool perSeat = a == "--seat-levels";
      const std::string wanted =
          perSeat ? " needs 3 or 4 of default|hard separated by commas" : " needs default or hard";
      std::string_view rest = v;
      // Cuts one level off the front per pass. "hard,default,hard" gives a comma at 4, then at 7
      // in "default,hard", then none, so three levels are stored and the loop ends. For
      // --difficulty the comma is never looked for: the whole value is one name and there is a
      // single pass.
      while (true) {
        const std::size_t comma = perSeat ? rest.find(',') : std::string_view::npos;
        std::optional<rules::Difficulty> level = rules::parseDifficulty(rest.substr(0, comma));
        // The size is tested before the push, so a fifth name is refused and the list never
        // exceeds four.
        if (!level || seatLevels.size() >= 4) {
          error = std::string(a) + wanted + ", not \"" + std::string(v) + "\"";
          return false;
        }
        seatLevels.push_back(*level);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
      }
      // Refusing lists of one or two is also what lets checkOnline take a single stored level to
      // mean --difficulty.
      if (perSeat && seatLevels.size() < 3) {
        error = std::string(a) + wanted + ", not \"" + std::string(v) + "\"";
        return false;
      }
    } else if (a == "--log") {
      if (!value(v)) return false;
      log = v;
    } else if (a == "--script") {
      if (!value(v)) return false;
      script = v;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long long s = 0;
      if (!toInt(v, s) || s < 0) {
        error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
        return false;
      }
      seed = static_cast<unsigned long long>(s);
    } else if (a == "--size") {
      if (!value(v)) return false;
      std::string s = v;
      auto x = s.find('x');
      long long w = 0, h = 0;
      // The missing x must be tested first, as the substr calls rely on its position. "1280x720"
      // splits into 1280 and 720; "x720" fails because toInt refuses the empty width.
      if (x == std::string::npos || !toInt(s.substr(0, x).c_str(), w) || !toInt(s.substr(x + 1).c_str(), h) ||
          w < 320 || h < 240 || w > 8192 || h > 8192) {
        error = "--size needs WIDTHxHEIGHT (at least 320x240), not \"" + s + "\"";
        return false;
      }
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    } else if (a == "--sign-in") {
      if (!value(v)) return false;
      signIn = v;
      if (signIn != "guest") {
        error = "--sign-in needs guest, not \"" + signIn + "\"";
        return false;
      }
    } else if (a == "--name") {
      if (!value(v)) return false;
      name = v;
      if (name.empty()) {
        error = "--name needs a name";
        return false;
      }
    } else if (a == "--leaderboard") {
      if (!value(v)) return false;
      leaderboard = v;
      if (leaderboard.empty()) {
        error = "--leaderboard needs a statistic's name";
        return false;
      }
    } else if (a == "--skin") {
      if (!value(v)) return false;
      skin = v;
      // An empty name has to be refused, since skinChoice reads an empty skin as the option not
      // being given.
      if (skin.empty()) {
        error = "--skin needs a skin's name or index";
        return false;
      }
    } else if (a == "--online") {
      if (!value(v)) return false;
      online = v;
      if (online != "random" && online != "create" && online != "join") {
        error = "--online needs random, create or join, not \"" + online + "\"";
        return false;
      }
    } else if (a == "--room") {
      if (!value(v)) return false;
      room = v;
      // The code stays text, so leading zeros survive: "0042" is kept as four characters. Checking
      // the characters also refuses signs and spaces, which toInt would let through in " 421" or
      // "+421".
      if (room.size() != 4 || room.find_first_not_of("0123456789") != std::string::npos) {
        error = "--room needs a room code of 4 digits, not \"" + room + "\"";
        return false;
      }
    } else if (a == "--rematch") {
      if (!value(v)) return false;
      rematch = v;
      if (rematch != "ask" && rematch != "accept" && rematch != "decline") {
        error = "--rematch needs ask, accept or decline, not \"" + rematch + "\"";
        return false;
      }
    } else if (a == "--room-file") {
      if (!value(v)) return false;
      roomFile = v;
      if (roomFile.empty()) {
        error = "--room-file needs a file name";
        return false;
      }
    } else if (a == "--chat-line") {
      if (!value(v)) return false;
      if (*v == '\0') {
        error = "--chat-line needs a line of text";
        return false;
      }
      chatLines.emplace_back(v);
    } else if (a == "--notification-data") {
      if (!value(v)) return false;
      // Anyone can start the game with any text here: what is not plausible data is dropped, not obeyed.
      if (engine::LocalNotifications::isAcceptableData(v)) {
        notificationData = v;
      } else {
        // Refused data does not fail the parse: the game still starts, with a notice for the
        // caller to show. Clearing also drops data accepted from an earlier use of the option.
        notificationData.clear();
        notices.emplace_back("--notification-data is ignored: it is not printable text of at most " +
                             std::to_string(engine::LocalNotifications::kMaxDataLength) + " characters");
      }
    } else if (a == "--deliver-notification") {
      deliverNotification = true;
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  // Must stay after the loop, since any of the options it compares may come last on the line.
  return checkOnline(*this, error);
}

// The option wins over the environment. An unset HEARTS_SKIN and an empty one both give an empty
// string, meaning no choice was made; the null test is needed because a std::string cannot be
// built from a null pointer.
std::string CommandLine::skinChoice() const {
  if (!skin.empty()) return skin;
  const char* env = std::getenv("HEARTS_SKIN");
  return env ? std::string(env) : std::string();
}

}  // namespace hearts
