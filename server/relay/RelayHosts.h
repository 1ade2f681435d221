#pragma once
// The hosts of one hearts-relay process: one RelayServer per thread, each with its own ENet host and
// socket, sharing one room directory. Every room lives on one host; its calls never cross threads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/relay/RelayConfig.h"
#include "server/relay/RelayLog.h"
#include "server/relay/RelayServer.h"
#include "server/relay/RoomDirectory.h"

namespace relay {

class RelayHosts {
 public:
  explicit RelayHosts(const RelayConfig& config);
  ~RelayHosts();
  RelayHosts(const RelayHosts&) = delete;
  RelayHosts& operator=(const RelayHosts&) = delete;

  // Binds every host's socket; on failure none is left listening.
  bool start(std::string& error);
  // Each host's address as clients reach it, host 0 first.
  std::vector<NodeAddress> addresses() const;
  // Serves until `stop` is set; a single host runs on the calling thread.
  void run(const std::atomic<bool>& stop, std::atomic<bool>& statusRequested);
  // Tells every host's peers the service goes away.
  void shutdown();

 private:
  struct Host {
    explicit Host(const RelayConfig& config) : log(config.logLevel), server(config, log) {}
    RelayLog log;
    RelayServer server;
    std::atomic<bool> statusRequested{false};
  };

  RelayConfig config_;
  std::vector<std::unique_ptr<Host>> hosts_;
  std::unique_ptr<RoomDirectory> directory_;
};

}  // namespace relay
