#pragma once
#include <cstdint>
#include <mutex>
#include <string>

namespace backend {

// One JSON line per request on stderr: time, address, method, path without its query (a Graph
// query can carry an access token), status, error name, player and milliseconds. Tickets, tokens
// and keys never reach it.
class RequestLog {
 public:
  struct Entry {
    std::string remote;
    std::string method;
    std::string path;
    int status = 0;
    std::string error;
    std::string playFabId;
    double ms = 0;
  };
  explicit RequestLog(bool enabled) : enabled_(enabled) {}
  void write(const Entry& e);

 private:
  bool enabled_;
  std::mutex mutex_;
};

}  // namespace backend
