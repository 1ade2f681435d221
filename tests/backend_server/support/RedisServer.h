#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

#include "TempDir.h"

namespace backendtest {

// A real redis-server on a free loopback port, without persistence, for the length of a test program.
class RedisServer {
 public:
  // The shared server of this test program, started on first use; nullptr when it cannot run, with the
  // reason in skipReason().
  static RedisServer* shared();
  static const std::string& skipReason();
  // A server of the caller's own, on `port` (0: a free one), for tests that stop and restart it; nullptr
  // with `why` set when it cannot run.
  static std::unique_ptr<RedisServer> startOwn(int port, std::string& why);
  ~RedisServer();
  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Drops every key, as a restarted Redis without persistence would hold none.
  void flushAll();

 private:
  RedisServer() = default;
  bool start(std::string& why);

  std::unique_ptr<TempDir> dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace backendtest
