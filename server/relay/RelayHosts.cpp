/*
 * Builds one server per configured host, gives them a common room directory when there is more
 * than one host or a Redis, and runs them on threads. The order is construct, start, run: start
 * binds the sockets first, then makes the directory from the resulting addresses and joins each
 * server to it. A lone host without Redis skips the directory and the extra threads.
 */
#include "server/relay/RelayHosts.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <thread>

#ifdef HEARTS_RELAY_REDIS
#include "server/relay/RedisRoomDirectory.h"
#endif

namespace relay {
namespace {

// Affects the calling thread, so it must run on the host's own thread. Failure only logs a
// warning, and the host serves unpinned.
void pinToCore(int core, RelayLog& log) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  if (pthread_setaffinity_np(pthread_self(), sizeof set, &set) != 0)
    log.write(LogLevel::Warn, "cannot pin a host to core " + std::to_string(core));
}

}  // namespace

RelayHosts::RelayHosts(const RelayConfig& config) : config_(config) {
  for (int i = 0; i < config_.hosts; ++i) {
    RelayConfig own = config_;
    const auto n = static_cast<size_t>(i);
    // With port 5055 and three hosts this gives 5055, 5056 and 5057; port 0 stays 0 for each.
    own.port = !config_.hostPorts.empty() ? config_.hostPorts[n]
               : config_.port == 0        ? 0
                                          : static_cast<uint16_t>(config_.port + i);
    hosts_.push_back(std::make_unique<Host>(own));
  }
}

RelayHosts::~RelayHosts() = default;

bool RelayHosts::start(std::string& error) {
  // Binding comes before addresses() is called, because a host on port 0 has no port number to
  // announce until then.
  for (auto& h : hosts_)
    if (!h->server.start(error)) return false;
  const std::chrono::milliseconds hold(config_.reservationMs);
  if (!config_.redisHost.empty()) {
#ifdef HEARTS_RELAY_REDIS
    auto shared = std::make_unique<RedisRoomDirectory>(config_.redisHost, config_.redisPort, addresses(), hold);
    if (!shared->connect(error)) return false;
    directory_ = std::move(shared);
#else
    error = "this hearts-relay was built without Redis (hiredis was not found)";
    return false;
#endif
  } else if (hosts_.size() == 1) {
    return true;  // a single host keeps a directory of its own
  } else {
    directory_ = std::make_unique<LocalRoomDirectory>(addresses(), hold);
  }
  // The index is the node number, so it must follow the same order as addresses().
  for (size_t i = 0; i < hosts_.size(); ++i) hosts_[i]->server.joinService(*directory_, static_cast<int>(i));
  return true;
}

std::vector<NodeAddress> RelayHosts::addresses() const {
  const std::string& host = config_.nodeAddress.empty() ? config_.bindAddress : config_.nodeAddress;
  std::vector<NodeAddress> all;
  for (const auto& h : hosts_) all.push_back({host, h->server.port()});
  return all;
}

void RelayHosts::run(const std::atomic<bool>& stop, std::atomic<bool>& statusRequested) {
  auto serve = [&](size_t i, std::atomic<bool>& status) {
    Host& h = *hosts_[i];
    if (!config_.pinCores.empty()) pinToCore(config_.pinCores[i], h.log);
    h.server.run(stop, status);
  };
  if (hosts_.size() == 1) return serve(0, statusRequested);
  std::vector<std::thread> threads;
  // std::ref is needed because std::thread copies its arguments and an atomic cannot be copied.
  // The references stay valid since the threads are joined before this returns.
  for (size_t i = 0; i < hosts_.size(); ++i) threads.emplace_back(serve, i, std::ref(hosts_[i]->statusRequested));
  // A status request reaches every host; each prints its own line.
  while (!stop.load()) {
    // exchange reads and clears in one step, so a request arriving just afterwards is kept for the
    // next round.
    if (statusRequested.exchange(false))
      for (auto& h : hosts_) h->statusRequested = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (auto& t : threads) t.join();
}

void RelayHosts::shutdown() {
  if (hosts_.size() == 1) return hosts_[0]->server.shutdown();
  // At once, so that no host's peers wait for another's goodbyes.
  std::vector<std::thread> threads;
  for (auto& h : hosts_) threads.emplace_back([&h] { h->server.shutdown(); });
  for (auto& t : threads) t.join();
}

}  // namespace relay
