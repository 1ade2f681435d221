#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <sys/types.h>
#include <vector>

#include "TempDir.h"

namespace backendtest {

// The real hearts-backend binary as a child process on a port it picks itself.
class BackendProcess {
 public:
  // `args` follow the fixed ones (--port 0 --port-file ...); stderr goes to `logFile`.
  BackendProcess(const std::vector<std::string>& args, const std::string& workDir, const std::string& logFile,
                 const std::vector<std::string>& env = {});
  ~BackendProcess();
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // SIGKILL: no chance to flush or close anything.
  void kill9();
  // SIGTERM and wait; returns the exit status.
  int stop();
  static std::string binary();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// The shipped title configuration with the throttles off and `patch` merged in (RFC 7396), written
// into `dir`; returns its path.
std::string writeConfigFile(const TempDir& dir, const nlohmann::json& patch = nlohmann::json::object());

}  // namespace backendtest
