// hearts-relay: the realtime room service the game plays online through.
#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "server/relay/RelayConfig.h"
#include "server/relay/RelayHosts.h"

namespace {
std::atomic<bool> gStop{false};
std::atomic<bool> gStatus{false};

// Does nothing but store to the flags, since little else is allowed inside a signal handler; the
// serving loop acts on them later.
void onSignal(int sig) {
  if (sig == SIGUSR1)
    gStatus = true;
  else
    gStop = true;
}
}  // namespace

int main(int argc, char** argv) {
  relay::RelayConfig config;
  bool help = false;
  std::string error;
  if (!relay::parseRelayArgs(std::vector<std::string>(argv + 1, argv + argc), config, help, error)) {
    std::fprintf(stderr, "hearts-relay: %s\n%s", error.c_str(), relay::relayUsage());
    return 2;
  }
  if (help) {
    std::fputs(relay::relayUsage(), stdout);
    return 0;
  }
  // Zeroed flags mean no SA_RESTART, so a signal can cut a blocking wait short instead of having
  // it resumed.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGUSR1, &sa, nullptr);
  // Writing to a pipe or socket whose reader has gone then fails with EPIPE instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  relay::RelayLog log(config.logLevel);
  relay::RelayHosts hosts(config);
  // The handlers are already in place, so a stop signal during startup is remembered in gStop. A
  // failed start exits with 1, bad arguments with 2.
  if (!hosts.start(error)) {
    std::fprintf(stderr, "hearts-relay: %s\n", error.c_str());
    return 1;
  }
  const auto addresses = hosts.addresses();
  log.always("hearts-relay listening on " + config.bindAddress + ":" + std::to_string(addresses[0].port));
  if (addresses.size() > 1) {
    std::string line = "hearts-relay hosts";
    for (const auto& a : addresses) line += " " + a.host + ":" + std::to_string(a.port);
    log.always(line);
  }
  hosts.run(gStop, gStatus);
  log.always("hearts-relay shutting down");
  hosts.shutdown();
  return 0;
}
