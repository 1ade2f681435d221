/*
 * Turns the command line and one environment variable into a BackendOptions. parse() walks the
 * arguments once, checking each value as it is read, and leaves the rules that involve several
 * options, or a file, until the loop is done, so options may come in any order. The first problem
 * sets the error text and ends parsing with nullopt.
 */
#include "BackendOptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RedisClient.h"
#include "WebAddress.h"

namespace backend {

// Plain text: the defaults and limits named here repeat the initialisers in the header and the
// checks in parse(), so a change there needs one here too.
std::string BackendOptions::usage() {
  return "usage: hearts-backend [options]\n"
         "  --host ADDRESS        address to listen on (default 127.0.0.1)\n"
         "  --port N              port (default 8085; 0 picks a free one)\n"
         "  --data-dir DIR        folder of the SQLite store backend.sqlite (default ./backend-data)\n"
         "  --postgres CONNINFO   use PostgreSQL instead of SQLite (libpq connection string)\n"
         "  --redis HOST:PORT     keep leaderboards in this Redis, shared by every service on the same PostgreSQL\n"
         "  --config FILE         title configuration JSON (default: the one shipped with the service)\n"
         "  --cert FILE --key FILE  serve HTTPS with this certificate and private key\n"
         "  --admin-key-file FILE file holding the admin secret (or set HEARTS_BACKEND_ADMIN_KEY)\n"
         "  --sync full|normal    SQLite durability: full survives power loss, normal a process crash\n"
         "  --group-commit on|off concurrent SQLite writes share one commit and its sync at --sync full (default on)\n"
         "  --threads N           request workers and store connections (default 8)\n"
         "  --public-url URL      address links to this service are built from (default: the one it listens on)\n"
         "  --static-dir DIR      serve the files of DIR under /files/ (catalogues, pictures)\n"
         "  --port-file FILE      write the port here once listening\n"
         "  --quiet               no request log lines\n"
         "  --test-faults         tests only: POST /Test/Fault makes later client calls fail or answer badly\n"
         "  --test-commit-delay MS tests only: every write transaction waits MS ms (at most 1000) before its commit\n"
         "  --help\n";
}

std::optional<BackendOptions> BackendOptions::parse(int argc, char** argv, std::string& error, bool& help) {
  BackendOptions o;
  help = false;
  // Read before the arguments so that a key file, read after the loop, replaces it.
  if (const char* key = std::getenv("HEARTS_BACKEND_ADMIN_KEY")) o.adminKey = key;
  std::string adminKeyFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next word as it stands and moves i past it, so the loop does not read the value as
    // an option. At the end of the line it sets the error and the caller gives up.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      // Returns at once: later arguments are not looked at and the checks after the loop are
      // skipped, so help works beside an incomplete set of options. A bad argument before it still
      // fails first.
      help = true;
      return o;
    } else if (arg == "--host") {
      if (!value(o.host)) return std::nullopt;
    } else if (arg == "--port" || arg == "--threads" || arg == "--test-commit-delay") {
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      long n = std::strtol(text.c_str(), &end, 10);
      bool port = arg == "--port", delay = arg == "--test-commit-delay";
      // Ranges: port 0 to 65535, commit delay 0 to 1000, threads 1 to 256. Zero is refused for
      // threads only.
      long least = port || delay ? 0 : 1, most = port ? 65535 : delay ? 1000 : 256;
      // strtol stops at the first character it cannot use, so "80a" leaves end at the 'a' and is
      // refused. Empty text needs its own test because it would read as 0 with nothing left over.
      // A number too large for long is clamped to the largest long and fails the upper bound.
      if (text.empty() || *end || n < least || n > most) {
        error = arg + ": not a valid number: " + text;
        return std::nullopt;
      }
      (port ? o.port : delay ? o.testCommitDelayMs : o.threads) = static_cast<int>(n);
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (arg == "--postgres") {
      if (!value(o.postgres)) return std::nullopt;
    } else if (arg == "--redis") {
      if (!value(o.redis)) return std::nullopt;
      // The parsed pair is thrown away and the text kept. openRedis() in BackendServer.cpp parses
      // it again and uses the result without a test, so it relies on this check.
      if (!RedisClient::parseAddress(o.redis)) {
        error = "--redis must be HOST:PORT, e.g. 127.0.0.1:6379";
        return std::nullopt;
      }
    } else if (arg == "--config") {
      if (!value(o.configPath)) return std::nullopt;
    } else if (arg == "--cert") {
      if (!value(o.certFile)) return std::nullopt;
    } else if (arg == "--key") {
      if (!value(o.keyFile)) return std::nullopt;
    } else if (arg == "--admin-key-file") {
      if (!value(adminKeyFile)) return std::nullopt;
    } else if (arg == "--sync") {
      if (!value(text)) return std::nullopt;
      if (text != "full" && text != "normal") {
        error = "--sync must be full or normal";
        return std::nullopt;
      }
      // The store gets the upper-case word, in the same form as the default "FULL".
      o.sync = text == "full" ? "FULL" : "NORMAL";
    } else if (arg == "--group-commit") {
      if (!value(text)) return std::nullopt;
      if (text != "on" && text != "off") {
        error = "--group-commit must be on or off";
        return std::nullopt;
      }
      o.groupCommit = text == "on";
    } else if (arg == "--public-url") {
      if (!value(o.publicUrl)) return std::nullopt;
      // Slashes at the end are removed only after this check, so the stored address ends without
      // one.
      if (!WebAddress::isOrigin(o.publicUrl)) {
        error = "--public-url must be http:// or https:// and a host, without a path";
        return std::nullopt;
      }
      while (o.publicUrl.back() == '/') o.publicUrl.pop_back();
    } else if (arg == "--static-dir") {
      if (!value(o.staticDir)) return std::nullopt;
    } else if (arg == "--port-file") {
      if (!value(o.portFile)) return std::nullopt;
    } else if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--test-faults") {
      o.testFaults = true;
    } else {
      // Reached by any word that is not a known option, so stray positional arguments are errors
      // too.
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  // The two sides differ only when exactly one file is given; both means HTTPS, neither means
  // plain HTTP.
  if (o.certFile.empty() != o.keyFile.empty()) {
    error = "--cert and --key go together";
    return std::nullopt;
  }
  // Only the first line is the key, and getline drops its newline, so a line end after the key
  // does no harm. A file with no content at all fails here like one that cannot be opened.
  if (!adminKeyFile.empty()) {
    std::ifstream in(adminKeyFile);
    if (!in || !std::getline(in, o.adminKey)) {
      error = "cannot read " + adminKeyFile;
      return std::nullopt;
    }
  }
  // Stands after the file is read so that it covers a key from either source. No key at all is
  // allowed: AdminApi::call() then refuses every request.
  if (!o.adminKey.empty() && o.adminKey.size() < 16) {
    error = "the admin key must be at least 16 characters";
    return std::nullopt;
  }
  if (!o.staticDir.empty() && !std::filesystem::is_directory(o.staticDir)) {
    error = "--static-dir: " + o.staticDir + " is not a folder";
    return std::nullopt;
  }
  // The default is filled in here rather than in the header, so an empty --data-dir value gets it
  // too.
  if (o.dataDir.empty()) o.dataDir = "backend-data";
  return o;
}

}  // namespace backend
