// One random table of four headless devices through the real relay on loopback, timed as it plays:
// from a card landing on the device that played it to the next turn starting on every device
// (median and 99th percentile), the relay's traffic per round and its CPU for the game.
//   table_bench [GAMES] [--loss P]   (each game is a fresh table; default 1)
// --loss puts every device behind a proxy that drops that share (0 to 1) of the datagrams each way.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "HeartsDevice.h"
#include "LossyProxy.h"
#include "RelayProcess.h"
#include "TempDir.h"

using nlohmann::json;

namespace {

constexpr int kDevices = 4;

std::vector<json> lines(const std::string& path) {
  std::vector<json> out;
  std::istringstream in(readWhole(path));
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object()) out.push_back(std::move(j));
  }
  return out;
}

// The relay's CPU seconds, and the loopback interface's traffic: on this machine, while the table
// plays, every datagram on loopback goes to or comes from the relay (each is counted once there).
struct Usage {
  double cpu = 0;
  long long packets = 0, bytes = 0;
};
long long counter(const std::string& name) {
  std::istringstream in(readWhole("/sys/class/net/lo/statistics/" + name));
  long long v = 0;
  in >> v;
  return v;
}
Usage usage(pid_t pid) {
  Usage u;
  std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
  if (size_t at = stat.rfind(')'); at != std::string::npos) {
    std::istringstream f(stat.substr(at + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) f >> skip;
    double user = 0, sys = 0;
    f >> user >> sys;
    u.cpu = (user + sys) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  u.packets = counter("tx_packets");
  u.bytes = counter("tx_bytes");
  return u;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// One event of a device's log that the latency needs, in the device's own order.
struct Event {
  bool play;  // else a turn
  int round, seat;
  double t;
};

}  // namespace

int main(int argc, char** argv) {
  int games = 1;
  std::optional<double> loss;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    char* end = nullptr;
    if (a == "--loss" && i + 1 < argc) {
      const double p = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(p >= 0 && p <= 1))
        return std::fprintf(stderr, "table_bench: --loss needs a number from 0 to 1, not \"%s\"\n", argv[i]), 2;
      loss = p;
    } else {
      const long n = std::strtol(a.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 1000)
        return std::fprintf(stderr, "usage: table_bench [GAMES (1 to 1000)] [--loss P]\n"), 2;
      games = static_cast<int>(n);
    }
  }
  std::vector<double> everyDevice, withinTrick;
  double relayCpu = 0, seconds = 0;
  long long bytes = 0, datagrams = 0;
  relaytest::LossyProxy::Counts up, down;  // through the proxy, all games
  int rounds = 0;
  double calls = 0;
  for (int g = 0; g < games; ++g) {
    backendtest::TempDir dir("hearts-table-bench");
    relaytest::RelayProcess relay({"--status-interval", "1", "--log-level", "info"});
    if (!relay.started()) return std::fprintf(stderr, "table_bench: the relay did not start\n"), 1;
    std::unique_ptr<relaytest::LossyProxy> proxy;
    if (loss) {
      proxy = std::make_unique<relaytest::LossyProxy>(relay.port(), *loss, static_cast<uint64_t>(g + 1));
      if (!proxy->started()) return std::fprintf(stderr, "table_bench: the lossy proxy did not start\n"), 1;
    }
    const uint16_t port = proxy ? proxy->port() : relay.port();
    const Usage before = usage(relay.pid());
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<HeartsDevice>> devices;
    for (int d = 0; d < kDevices; ++d) {
      devices.push_back(std::make_unique<HeartsDevice>(
          std::vector<std::string>{"--skin", "offline", "--headless", "--autoplay", "--online", "random", "--players",
                                   "4", "--games", "1", "--seed", std::to_string(100 * g + d), "--log",
                                   dir.file("log" + std::to_string(d)), "--data-dir",
                                   dir.file("d" + std::to_string(d))},
          std::vector<std::string>{"HEARTS_RELAY=127.0.0.1:" + std::to_string(port)},
          dir.file("out" + std::to_string(d))));
      // The first waits in its room so that the others find it there.
      if (d == 0 && !waitForText(dir.file("log0"), "\"joined\"", 60))
        return std::fprintf(stderr, "table_bench: the first device never joined\n"), 1;
    }
    for (auto& d : devices)
      if (d->wait(900) != 0) return std::fprintf(stderr, "table_bench: a device did not finish its game\n"), 1;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = usage(relay.pid());
    if (proxy) {
      proxy->stop();
      for (auto [sum, c] : {std::pair{&up, proxy->towardsRelay()}, std::pair{&down, proxy->towardsClients()}}) {
        sum->forwarded += c.forwarded;
        sum->dropped += c.dropped;
      }
    }
    relayCpu += after.cpu - before.cpu;
    bytes += after.bytes - before.bytes;
    datagrams += after.packets - before.packets;
    static const std::regex rate(R"(calls_per_second=([0-9.]+))");
    const std::string out = relay.output();
    for (std::sregex_iterator m(out.begin(), out.end(), rate), end; m != end; ++m) calls += std::stod((*m)[1]);

    // Each device's plays and turns in its own order; a play of seat 0 is that device's own card.
    std::vector<std::vector<Event>> events(kDevices);
    std::vector<int> actorOfSeat0(kDevices);
    for (int d = 0; d < kDevices; ++d)
      for (const json& j : lines(dir.file("log" + std::to_string(d)))) {
        if (j["type"] == "deal" && j.contains("actors")) actorOfSeat0[d] = j["actors"][0];
        if (j["type"] == "round" && d == 0) ++rounds;
        if ((j["type"] == "play" || j["type"] == "turn") && j.contains("t"))
          events[d].push_back({j["type"] == "play", j["round"], j["seat"], j["t"]});
      }
    // The k-th card of a round is the same card on every device: line the devices up by it.
    std::map<std::pair<int, int>, double> landed;                   // (round, k) -> on its own device
    std::map<std::pair<int, int>, std::vector<double>> nextTurnAt;  // (round, k) -> on each device
    for (int d = 0; d < kDevices; ++d) {
      std::map<int, int> k;
      const Event* lastPlay = nullptr;
      int lastK = 0;
      for (const Event& e : events[d]) {
        if (e.play) {
          lastK = ++k[e.round];
          lastPlay = &e;
          if (e.seat == 0) landed[{e.round, lastK}] = e.t;
        } else if (lastPlay && lastPlay->round == e.round) {
          nextTurnAt[{e.round, lastK}].push_back(e.t);
          lastPlay = nullptr;
        }
      }
    }
    for (const auto& [key, at] : nextTurnAt) {
      auto own = landed.find(key);
      if (own == landed.end() || static_cast<int>(at.size()) != kDevices) continue;
      const double ms = *std::max_element(at.begin(), at.end()) - own->second;
      everyDevice.push_back(ms);
      if (key.second % 4 != 0) withinTrick.push_back(ms);
    }
  }
  std::printf("games %d, rounds %d, %.1f s of real time\n", games, rounds, seconds);
  std::printf("card landed -> next turn on every device: median %.1f ms, p99 %.1f ms over %zu cards\n",
              percentile(everyDevice, 0.5), percentile(everyDevice, 0.99), everyDevice.size());
  std::printf(
      "  within a trick: median %.1f ms, p99 %.1f ms; after a trick's last card (the trick is taken "
      "first): median %.1f ms\n",
      percentile(withinTrick, 0.5), percentile(withinTrick, 0.99),
      percentile(
          [&] {
            std::vector<double> last;
            for (double v : everyDevice)
              if (std::find(withinTrick.begin(), withinTrick.end(), v) == withinTrick.end()) last.push_back(v);
            return last;
          }(),
          0.5));
  const double r = std::max(1, rounds);
  std::printf("relay per round: %.0f calls, %.0f datagrams and %.1f KB to and from it (IP and UDP headers included)\n",
              calls / r, static_cast<double>(datagrams) / r, static_cast<double>(bytes) / r / 1024);
  if (loss) {
    // The loopback figures above count the proxy's hop too: most datagrams cross it twice.
    std::printf(
        "lossy proxy at %.0f%%: towards the relay %llu forwarded, %llu dropped; back %llu forwarded, %llu dropped\n",
        100 * *loss, static_cast<unsigned long long>(up.forwarded), static_cast<unsigned long long>(up.dropped),
        static_cast<unsigned long long>(down.forwarded), static_cast<unsigned long long>(down.dropped));
    std::printf("  the relay itself received %.0f and sent %.0f datagrams per round\n",
                static_cast<double>(up.forwarded) / r, static_cast<double>(down.forwarded + down.dropped) / r);
  }
  std::printf("relay CPU: %.2f s per game (%.1f%% of one core while the table played)\n", relayCpu / games,
              100 * relayCpu / seconds);
  return 0;
}
