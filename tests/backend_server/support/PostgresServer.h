#pragma once
#include <memory>
#include <string>

#include "TempDir.h"

namespace backendtest {

// A real PostgreSQL server on a temporary data folder and a free loopback port, for the length of
// a test program. PostgreSQL refuses to run as root, so under root it runs as the "postgres" user.
class PostgresServer {
 public:
  // The shared server of this test program, started on first use; nullptr when it cannot run,
  // with the reason in skipReason().
  static PostgresServer* shared();
  static const std::string& skipReason();
  ~PostgresServer();
  // A new empty database on the server, as a libpq connection string.
  std::string createDatabase();
  int port() const { return port_; }

 private:
  PostgresServer() = default;
  bool start(std::string& why);
  std::string run(const std::string& command) const;

  std::unique_ptr<TempDir> dir_;
  std::string bin_;
  std::string asUser_;  // prefix that drops root, or empty
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace backendtest
