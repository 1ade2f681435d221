#pragma once
#include <optional>
#include <string>

namespace backend {

// The command line of hearts-backend (see --help and docs/backend.md).
struct BackendOptions {
  std::string host = "127.0.0.1";
  int port = 8085;  // 0: any free port, reported on stdout and in --port-file
  std::string dataDir;
  std::string postgres;  // a libpq connection string; empty: SQLite in dataDir
  std::string redis;     // HOST:PORT of the Redis that holds the leaderboards all services share; empty: in memory
  std::string configPath;
  std::string certFile;
  std::string keyFile;
  std::string adminKey;  // from HEARTS_BACKEND_ADMIN_KEY or --admin-key-file, never built in
  std::string sync = "FULL";
  bool groupCommit = true;  // at --sync full, concurrent writes share one transaction and one sync
  int threads = 8;
  std::string portFile;
  std::string publicUrl;      // overrides the title configuration's publicUrl
  std::string staticDir;      // files served as they are under /files/; empty: none
  bool quiet = false;         // no request log lines
  bool testFaults = false;    // tests only: /Test/Fault plans bad answers to later calls
  int testCommitDelayMs = 0;  // tests only: each write transaction waits this long before its commit

  // nullopt with `error` set on a bad command line; `help` set for --help.
  static std::optional<BackendOptions> parse(int argc, char** argv, std::string& error, bool& help);
  static std::string usage();
};

}  // namespace backend
