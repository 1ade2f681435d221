// Load run of hearts-relay: starts the real binary, fills it with bot clients in several processes
// (rooms of four, a card every 100 ms per bot, acknowledged by every receiver to all) and reports
// the relay's CPU share and memory and the send-to-delivery times. With --attack, one of the
// hostile-input attacks runs beside the load for the measured time, and its figures follow.
//
//   relay_load --clients 4000 --processes 4 --seconds 20 --warmup 5
//   relay_load --clients 40 --processes 1 --seconds 10 --attack amplify
//   relay_load --clients 12000 --processes 8 --relay-args "--hosts 4 --pin-cores 2,3,4,5"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoadWorker.h"
#include "RelayAttack.h"

namespace {

struct Options {
  int clients = 1000;
  int processes = 4;
  double seconds = 20;
  double warmup = 5;
  std::string relay = HEARTS_RELAY_BINARY;
  bool acks = true;  // every receiver acknowledges each card to all, as the game does
  AttackKind attack = AttackKind::None;
  bool relayArgsGiven = false;
  int hosts = 1;  // from --hosts in the relay's arguments
  std::vector<std::string> relayArgs;
};

// The relay's datagram counters from each host's latest status line (-1 until one came).
constexpr size_t kMaxHosts = 64;
std::atomic<long long> gDatagramsIn[kMaxHosts], gDatagramsOut[kMaxHosts];
std::atomic<unsigned> gStatusLines{0};
size_t gHosts = 1;

long long counterIn(const char* line, const char* name) {
  const char* at = std::strstr(line, name);
  return at ? std::atoll(at + std::strlen(name)) : -1;
}

// Asks the relay for a status line and waits for it; false when none came (an older relay has no
// datagram counters in it).
bool relayDatagrams(pid_t relay, long long& in, long long& out) {
  const unsigned seen = gStatusLines.load();
  kill(relay, SIGUSR1);
  // One line from every host.
  for (int i = 0; i < 200 && gStatusLines.load() < seen + gHosts; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  in = out = 0;
  bool all = gStatusLines.load() >= seen + gHosts;
  for (size_t h = 0; h < gHosts; ++h) {
    all = all && gDatagramsIn[h].load() >= 0 && gDatagramsOut[h].load() >= 0;
    in += gDatagramsIn[h].load();
    out += gDatagramsOut[h].load();
  }
  return all;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--clients")
      o.clients = std::stoi(v);
    else if (k == "--processes")
      o.processes = std::stoi(v);
    else if (k == "--seconds")
      o.seconds = std::stod(v);
    else if (k == "--warmup")
      o.warmup = std::stod(v);
    else if (k == "--relay")
      o.relay = v;
    else if (k == "--acks")
      o.acks = v == "all";
    else if (k == "--attack") {
      if (!parseAttack(v, o.attack)) return false;
    } else if (k == "--relay-args") {
      o.relayArgs = words(v);
      o.relayArgsGiven = true;
    } else
      return false;
  }
  for (size_t i = 0; i + 1 < o.relayArgs.size(); ++i)
    if (o.relayArgs[i] == "--hosts") o.hosts = std::atoi(o.relayArgs[i + 1].c_str());
  const bool limitsGiven =
      std::find(o.relayArgs.begin(), o.relayArgs.end(), "--max-peers-per-address") != o.relayArgs.end();
  // Every bot connects from 127.0.0.1, one address: past the relay's share for one address, the
  // share is raised to fit, unless an attack runs (its limits are part of what is measured).
  if ((!o.relayArgsGiven || o.hosts > 1) && !limitsGiven && o.attack == AttackKind::None && o.clients > 64) {
    const std::string fit = std::to_string(std::min(o.clients, 4000));
    o.relayArgs.insert(o.relayArgs.end(), {"--max-peers-per-address", fit, "--max-pending-per-address", fit});
  }
  // Each worker's bots share one ENet host, which holds at most 4095 peers.
  return o.clients > 0 && o.processes > 0 && o.clients % 4 == 0 && o.clients / 4 >= o.processes && o.hosts >= 1 &&
         o.hosts <= static_cast<int>(kMaxHosts) && o.clients <= 4000 * o.hosts && o.clients / o.processes <= 4000;
}

// utime + stime of a process, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), {});
  const size_t close = all.rfind(')');
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long statusKb(pid_t pid, const char* key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

// Starts the relay; `ports` gets every host's port, host 0 first.
pid_t startRelay(const std::string& path, int maxPeers, const std::vector<std::string>& extra,
                 std::vector<uint16_t>& ports) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<std::string> args{path, "--port", "0", "--log-level", "warn", "--max-peers", std::to_string(maxPeers)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::FILE* in = fdopen(fds[0], "r");
  char line[512];
  static const std::regex kListening("listening on [0-9.]+:([0-9]+)");
  static const std::regex kPort(" [0-9.]+:([0-9]+)");
  while (std::fgets(line, sizeof line, in)) {
    std::cmatch m;
    if (std::regex_search(line, m, kListening)) {
      ports = {static_cast<uint16_t>(std::stoi(m[1]))};
      // A relay of several hosts names them all on the next line.
      if (gHosts > 1) {
        ports.clear();
        if (std::fgets(line, sizeof line, in) && std::strstr(line, "hearts-relay hosts"))
          for (std::cregex_iterator it(line, line + std::strlen(line), kPort), end; it != end; ++it)
            ports.push_back(static_cast<uint16_t>(std::stoi((*it)[1])));
        if (ports.size() != gHosts) {
          kill(pid, SIGTERM);
          waitpid(pid, nullptr, 0);
          return -1;
        }
      }
      // Keep draining the relay's output so it never blocks on a full pipe.
      std::thread([in] {
        char sink[512];
        while (std::fgets(sink, sizeof sink, in)) {
          if (!std::strstr(sink, " status peers=")) {
            std::fputs(sink, stderr);
            continue;
          }
          const long long host = std::max(0LL, counterIn(sink, " host="));
          if (host >= static_cast<long long>(kMaxHosts)) continue;
          gDatagramsIn[host] = counterIn(sink, " datagrams_in=");
          gDatagramsOut[host] = counterIn(sink, " datagrams_out=");
          ++gStatusLines;
        }
      }).detach();
      return pid;
    }
  }
  return -1;
}

struct Worker {
  pid_t pid = -1;
  std::FILE* toWorker = nullptr;
  std::FILE* fromWorker = nullptr;
};

[[noreturn]] void runWorker(int index, int bots, uint16_t port, const Options& o, int inFd, int outFd) {
  std::FILE* in = fdopen(inFd, "r");
  std::FILE* out = fdopen(outFd, "w");
  LoadWorker w(index, bots, port, o.acks);
  const bool ok = w.setUp(120);
  std::fprintf(out, ok ? "ready\n" : "fail\n");
  std::fflush(out);
  char line[64];
  if (!ok || !std::fgets(line, sizeof line, in)) _exit(1);
  w.play(o.warmup, o.seconds);
  std::fprintf(out, "stats %llu %llu %llu\n", (unsigned long long)w.sent(), (unsigned long long)w.received(),
               (unsigned long long)w.disconnects());
  std::fprintf(out, "redirects %llu\n", (unsigned long long)w.redirects());
  w.histogram().write(out);
  std::fprintf(out, "end\n");
  std::fflush(out);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(
        stderr,
        "usage: relay_load [--clients N] [--processes P] [--seconds S] [--warmup W] [--relay PATH] [--acks all|none]\n"
        "                  [--attack none|amplify|connect-flood|silent|oversize] [--relay-args \"ARGS\"]\n"
        "N is a multiple of 4, at most 4000 per relay host and per process, with at least one room per\n"
        "process. --relay-args is added to the relay's command line; without it (or with --hosts in it)\n"
        "and without an attack, the relay's connections per address are raised to N (at most 4000),\n"
        "since every bot comes from 127.0.0.1. With --hosts H, process i's bots first reach host i mod H\n");
    return 2;
  }
  gHosts = static_cast<size_t>(o.hosts);
  for (size_t h = 0; h < kMaxHosts; ++h) gDatagramsIn[h] = gDatagramsOut[h] = -1;
  std::vector<uint16_t> ports;
  const pid_t relay = startRelay(o.relay, 4000, o.relayArgs, ports);
  const uint16_t port = relay > 0 ? ports[0] : 0;
  if (relay <= 0) {
    std::fprintf(stderr, "relay_load: cannot start %s\n", o.relay.c_str());
    return 1;
  }
  std::vector<Worker> workers(static_cast<size_t>(o.processes));
  for (int i = 0; i < o.processes; ++i) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      // Whole rooms per process, the remainder spread over the first ones.
      const int rooms = o.clients / 4;
      const int mine = rooms / o.processes + (i < rooms % o.processes ? 1 : 0);
      runWorker(i, 4 * mine, ports[static_cast<size_t>(i) % ports.size()], o, down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    workers[static_cast<size_t>(i)] = {pid, fdopen(down[1], "w"), fdopen(up[0], "r")};
  }
  char line[128];
  bool ready = true;
  for (auto& w : workers)
    ready = std::fgets(line, sizeof line, w.fromWorker) && std::strcmp(line, "ready\n") == 0 && ready;
  if (!ready) {
    std::fprintf(stderr, "relay_load: not every bot got into a full room\n");
    for (auto& w : workers) kill(w.pid, SIGKILL);
    kill(relay, SIGTERM);
    return 1;
  }
  const long rssIdleKb = statusKb(relay, "VmRSS:");
  for (auto& w : workers) {
    std::fputs("go\n", w.toWorker);
    std::fflush(w.toWorker);
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
  long long in0 = 0, out0 = 0, in1 = 0, out1 = 0;
  const bool counted0 = relayDatagrams(relay, in0, out0);
  const double cpu0 = cpuSeconds(relay);
  const auto t0 = std::chrono::steady_clock::now();
  std::FILE* fromAttacker = nullptr;
  pid_t attacker = -1;
  if (o.attack != AttackKind::None) {
    int up[2];
    if (pipe(up) != 0) return 1;
    attacker = fork();
    if (attacker == 0) {
      close(up[0]);
      std::FILE* out = fdopen(up[1], "w");
      runAttack(o.attack, port, o.seconds, out);
      _exit(0);
    }
    close(up[1]);
    fromAttacker = fdopen(up[0], "r");
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  const double cpu1 = cpuSeconds(relay);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const long rssKb = statusKb(relay, "VmRSS:");
  const long hwmKb = statusKb(relay, "VmHWM:");
  const bool counted = relayDatagrams(relay, in1, out1) && counted0;

  LatencyHistogram all;
  unsigned long long sent = 0, received = 0, drops = 0, redirects = 0;
  for (auto& w : workers) {
    while (std::fgets(line, sizeof line, w.fromWorker) && std::strcmp(line, "end\n") != 0) {
      unsigned long long a = 0, b = 0, c = 0;
      unsigned bucket = 0;
      if (std::sscanf(line, "stats %llu %llu %llu", &a, &b, &c) == 3) {
        sent += a, received += b, drops += c;
      } else if (std::sscanf(line, "redirects %llu", &a) == 1) {
        redirects += a;
      } else if (std::sscanf(line, "%u %llu", &bucket, &a) == 2) {
        all.merge(bucket, a);
      }
    }
    waitpid(w.pid, nullptr, 0);
  }
  char attackLine[512] = "";
  if (fromAttacker) {
    if (!std::fgets(attackLine, sizeof attackLine, fromAttacker)) attackLine[0] = 0;
    waitpid(attacker, nullptr, 0);
  }
  kill(relay, SIGTERM);
  waitpid(relay, nullptr, 0);

  std::printf(
      "clients=%d processes=%d acks=%s seconds=%.0f relay_cpu=%.1f%% relay_rss=%.1fMiB (idle-full %.1fMiB, peak %.1fMiB) "
      "cards_sent=%llu deliveries=%llu deliveries_per_s=%.0f p50=%.2fms p99=%.2fms p999=%.2fms disconnects=%llu hosts=%d redirects=%llu\n",
      o.clients, o.processes, o.acks ? "all" : "none", o.seconds, 100.0 * (cpu1 - cpu0) / wall, rssKb / 1024.0,
      rssIdleKb / 1024.0, hwmKb / 1024.0, sent, received, static_cast<double>(received) / o.seconds,
      all.quantile(0.50) / 1000.0, all.quantile(0.99) / 1000.0, all.quantile(0.999) / 1000.0, drops, o.hosts,
      redirects);
  // Per card played while measuring; ENet's counters are 32 bits and wrap.
  if (counted && sent > 0)
    std::printf("datagrams_in_per_card=%.2f datagrams_out_per_card=%.2f\n",
                static_cast<double>(static_cast<uint32_t>(in1 - in0)) / static_cast<double>(sent),
                static_cast<double>(static_cast<uint32_t>(out1 - out0)) / static_cast<double>(sent));
  if (attackLine[0]) std::fputs(attackLine, stdout);
  return 0;
}
