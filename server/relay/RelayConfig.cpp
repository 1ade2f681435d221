/*
 * Turns the command line into a RelayConfig and holds the help text. parseRelayArgs walks the
 * arguments as pairs of option and value, and gives numeric values to helpers that write a field
 * only once the whole text has been read and accepted. Checks that span several options wait until
 * the loop is done, because options may come in any order. Fields the command line does not name
 * keep what the caller's config held, which is how the defaults survive.
 */
#include "server/relay/RelayConfig.h"

#include <algorithm>
#include <charconv>

namespace relay {
namespace {

// from_chars skips no blanks, takes no plus sign and stops at the first character it cannot use,
// so `end` must be compared with the end of the text: "12x" reads as 12 and is refused for the x.
// Empty text gives an error code, and so does 70000 for a uint16_t, so nothing wraps. `out` is
// written only on success.
template <typename T>
bool number(const std::string& text, T& out, T lo, T hi) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A comma-separated list of numbers.
template <typename T>
bool numberList(const std::string& text, std::vector<T>& out, T lo, T hi) {
  // Items gather in a local list, so a bad item halfway leaves `out` untouched, and a repeated
  // option replaces the earlier list instead of adding to it.
  std::vector<T> list;
  size_t from = 0;
  // The bound is <= so that the piece after a trailing comma is still read: for "1," `from`
  // becomes 2, equal to the size, and the empty piece is refused. For "1,2" the last pass finds no
  // comma, ends its piece at 3 and sets `from` to 4, which ends the loop.
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    T v{};
    if (!number<T>(text.substr(from, comma - from), v, lo, hi)) return false;
    list.push_back(v);
    from = comma + 1;
  }
  // 64 is also the most that --hosts accepts.
  if (list.empty() || list.size() > 64) return false;
  out = std::move(list);
  return true;
}

// A size given in units of `unit` bytes.
bool bytes(const std::string& text, size_t& out, size_t lo, size_t hi, size_t unit) {
  // `lo` and `hi` count units, not bytes: --socket-buffer-kb 64 just meets its lower limit and
  // stores 65536. The product is not checked, so `hi` times `unit` has to fit in size_t.
  size_t v = 0;
  if (!number<size_t>(text, v, lo, hi)) return false;
  out = v * unit;
  return true;
}

}  // namespace

// The defaults and limits in this text are typed by hand, so a change to RelayConfig's defaults or
// to a range in parseRelayArgs has to be repeated here.
const char* relayUsage() {
  return "usage: hearts-relay [options]\n"
         "  --bind ADDR            address to listen on (default 127.0.0.1)\n"
         "  --port N               UDP port (default 5055; 0 picks a free one)\n"
         "  --max-peers N          connections accepted at once (default 4000, at most 4000)\n"
         "  --log-level L          error | warn | info | debug (default info)\n"
         "  --log-limit N          lines of one kind of refusal or drop per 10 s; the rest are\n"
         "                         counted in one line (default 20)\n"
         "  --status-interval S    print a status line every S seconds (default 0: only on SIGUSR1)\n"
         "  --tick-us N            under load, start a pass over the socket at most every N us\n"
         "                         (default 500; 0: back to back)\n"
         "  --socket-buffer-kb N   KiB of kernel buffer for the socket each way (default 256)\n"
         "  --peer-timeout-ms N    drop a silent peer after N ms (default 10000)\n"
         "  --hello-timeout-ms N   drop a connected peer that has not said hello after N ms (default 2000)\n"
         "  --handshake-timeout-ms N\n"
         "                         give up an unfinished connection handshake after N ms (default 1500)\n"
         "  --max-peers-per-address N\n"
         "                         connections from one IP address, in any state (default 64)\n"
         "  --max-pending-per-address N\n"
         "                         unfinished handshakes from one IP address (default 16)\n"
         "  --peer-queue-kb N      KiB queued to one peer and not yet acknowledged before it is\n"
         "                         dropped (default 2048)\n"
         "  --memory-budget-mb N   MiB the relay holds for all peers together (default 256)\n"
         "  --flood-rate N         frames per second a peer may send on average (default 200)\n"
         "  --flood-burst N        frames a peer may send at once (default 400)\n"
         "  --flood-backlog N      frames held back before a flooding peer is dropped (default 1000)\n"
         "  --flood-backlog-kb N   KiB held back before a flooding peer is dropped (default 256)\n"
         "  --hosts N              ENet hosts (threads, one socket each) in this process (default 1,\n"
         "                         1 to 64); a client is sent to the host that owns its room\n"
         "  --host-ports P,P,...   each host's UDP port (default: --port, then the ports after it;\n"
         "                         0 picks a free one); the start-up lines name them all\n"
         "  --pin-cores C,C,...    run host i's thread on core C_i\n"
         "  --node-address ADDR    the address clients are sent to for another host's room\n"
         "                         (default: the bind address)\n"
         "  --redis HOST:PORT      share rooms and matchmaking with the other relay processes\n"
         "                         through this Redis (default: none, this process alone)\n"
         "  --reservation-ms N     how long a room name stays held for a creator sent to another\n"
         "                         host (default 5000)\n"
         "  --help                 this text\n"
         "SIGUSR1 prints a status line; SIGTERM or SIGINT shut down cleanly.\n";
}

// On false, options read before the bad one have already changed `config`, so the caller should
// not go on with it. When an option is repeated, the last value wins.
bool parseRelayArgs(const std::vector<std::string>& args, RelayConfig& config, bool& help, std::string& error) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    // Help takes no value, so it is tested before the check for one. It returns at once, skipping
    // later arguments and the checks after the loop.
    if (opt == "--help" || opt == "-h") {
      help = true;
      return true;
    }
    // Everything from here on needs a value. The option's name has not been looked up yet, so a
    // last argument is judged by its dashes alone: "--port" lacks a value, while "foo" is an
    // unknown argument.
    if (i + 1 >= args.size()) {
      error = opt.rfind("--", 0) == 0 ? "missing value for " + opt : "unknown argument " + opt;
      return false;
    }
    // Moves onto the value, so that the loop's own ++i reaches the next option. `opt` still refers
    // to the option itself for the messages below.
    const std::string& v = args[++i];
    bool ok = true;
    if (opt == "--bind")
      config.bindAddress = v, ok = !v.empty();
    else if (opt == "--port")
      ok = number<uint16_t>(v, config.port, 0, 65535);
    else if (opt == "--max-peers")
      ok = number<int>(v, config.maxPeers, 1, 4000);
    else if (opt == "--log-level")
      ok = parseLogLevel(v, config.logLevel);
    else if (opt == "--log-limit")
      ok = number<unsigned>(v, config.logLimit, 1, 100000);
    else if (opt == "--status-interval")
      ok = number<double>(v, config.statusIntervalSeconds, 0, 86400);
    else if (opt == "--tick-us")
      ok = number<uint32_t>(v, config.tickUs, 0, 100000);
    else if (opt == "--socket-buffer-kb")
      ok = bytes(v, config.socketBufferBytes, 64, 1024 * 1024, 1024);
    else if (opt == "--peer-timeout-ms")
      ok = number<uint32_t>(v, config.peerTimeoutMs, 1000, 600000);
    else if (opt == "--hello-timeout-ms")
      ok = number<uint32_t>(v, config.helloTimeoutMs, 250, 60000);
    else if (opt == "--handshake-timeout-ms")
      ok = number<uint32_t>(v, config.handshakeTimeoutMs, 250, 10000);
    else if (opt == "--max-peers-per-address")
      ok = number<int>(v, config.maxPeersPerAddress, 1, 4000);
    else if (opt == "--max-pending-per-address")
      ok = number<int>(v, config.maxPendingPerAddress, 1, 4000);
    else if (opt == "--peer-queue-kb")
      ok = bytes(v, config.peerQueueBytes, 16, 1024 * 1024, 1024);
    else if (opt == "--memory-budget-mb")
      ok = bytes(v, config.memoryBudgetBytes, 1, 64 * 1024, 1024 * 1024);
    else if (opt == "--flood-rate")
      ok = number<double>(v, config.floodRate, 1, 1e6);
    else if (opt == "--flood-burst")
      ok = number<double>(v, config.floodBurst, 1, 1e6);
    else if (opt == "--flood-backlog")
      ok = number<size_t>(v, config.floodBacklog, 1, 1000000);
    else if (opt == "--flood-backlog-kb")
      ok = bytes(v, config.floodBacklogBytes, 4, 1024 * 1024, 1024);
    else if (opt == "--hosts")
      ok = number<int>(v, config.hosts, 1, 64);
    else if (opt == "--host-ports")
      ok = numberList<uint16_t>(v, config.hostPorts, 0, 65535);
    else if (opt == "--pin-cores")
      ok = numberList<int>(v, config.pinCores, 0, 4095);
    else if (opt == "--node-address")
      config.nodeAddress = v, ok = !v.empty() && v.size() <= 255;
    else if (opt == "--redis") {
      // The last colon splits host from port, so a host may contain colons itself: "::1:6379"
      // gives "::1" and 6379. A colon at position 0 would mean an empty host, which RelayHosts
      // takes as no Redis at all.
      const size_t colon = v.rfind(':');
      ok = colon != std::string::npos && colon > 0 && v.size() <= 255 &&
           number<uint16_t>(v.substr(colon + 1), config.redisPort, 1, 65535);
      if (ok) config.redisHost = v.substr(0, colon);
    } else if (opt == "--reservation-ms")
      ok = number<uint32_t>(v, config.reservationMs, 250, 600000);
    else {
      error = "unknown option " + opt;
      return false;
    }
    // The branches only set `ok`, so this one place words the message for them all.
    if (!ok) {
      error = "bad value for " + opt + ": " + v;
      return false;
    }
  }
  // RelayHosts indexes this list by host number, so its length must match exactly. The check has
  // to follow the loop, since --hosts may come after --host-ports.
  if (!config.hostPorts.empty() && static_cast<int>(config.hostPorts.size()) != config.hosts) {
    error = "--host-ports names " + std::to_string(config.hostPorts.size()) + " ports for " +
            std::to_string(config.hosts) + " hosts";
    return false;
  }
  if (!config.pinCores.empty() && static_cast<int>(config.pinCores.size()) != config.hosts) {
    error = "--pin-cores names " + std::to_string(config.pinCores.size()) + " cores for " +
            std::to_string(config.hosts) + " hosts";
    return false;
  }
  // Hosts take consecutive ports from --port: 65530 with 6 hosts ends at 65535 and passes, with 7
  // it is refused. The sum is done in int, so it cannot wrap at 16 bits. Port 0 is exempt because
  // each host then picks its own.
  if (config.hostPorts.empty() && config.port != 0 && config.port + config.hosts - 1 > 65535) {
    error = "--port " + std::to_string(config.port) + " leaves no room for " + std::to_string(config.hosts) + " hosts";
    return false;
  }
  return true;
}

}  // namespace relay
