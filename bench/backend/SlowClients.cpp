// hearts-backend under slow clients: the real binary holds SLOW connections that never finish a
// request (a third send one header line a second, a third send nothing, a third send a body shorter
// than their Content-Length; each comes back as soon as the service closes it), spread over
// loopback addresses, while a health check on a fresh connection and a guest login on a kept one
// are timed at RATE requests a second each.
//
//   backend_slow_clients [--slow 500] [--addresses 10] [--seconds 20] [--rate 25]
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "RawConnection.h"
#include "TempDir.h"

using namespace backendtest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Defaults for a run without flags. `rate` applies to each of the two timed clients separately, so
// 25 for 20 seconds plans about 500 health checks and 500 logins.
struct Options {
  int slow = 500;
  int addresses = 10;
  double seconds = 20;
  double rate = 25;
};

// `kKinds` is the number of kinds, not a kind: it sizes the reconnect counters and spreads the
// connections with `i % kKinds`, so a new kind goes before it.
enum Kind { Trickle, Idle, ShortBody, kKinds };
// Indexed by `Kind`, so the order must match the enum.
const char* kKindNames[] = {"header line a second", "idle", "short body"};

// One slow connection's slot, which outlives the connection in it. `connection` is empty while the
// last attempt to open has failed; the loop in `main` then tries again on its next pass.
struct Attacker {
  Kind kind;
  std::string from;
  std::optional<RawConnection> connection;
};

// Opens (again) one slow connection and sends what its kind sends at once.
bool connect(Attacker& a, int port) {
  try {
    a.connection.emplace(port, a.from);
  } catch (const std::exception&) {
    a.connection.reset();
    return false;
  }
  // The blank line that would end the headers is left out, so the request stays open and the later
  // X-Line headers still belong to it.
  if (a.kind == Trickle) a.connection->send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  // The headers are complete but only 19 of the 1000 promised body bytes follow, which leaves the
  // service waiting for the rest.
  if (a.kind == ShortBody)
    a.connection->send(
        "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: 1000\r\n\r\n{\"TitleId\":\"HEARTS\"");
  return true;
}

struct Quantiles {
  double p50 = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts. The quantile is the sample at index q * size, capped at the last
// one: of 500 samples p50 is index 250 and p99 index 495. No samples give zeros.
Quantiles quantiles(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
  };
  return {at(0.50), at(0.99), ms.back()};
}

// `key` must include the colon, as in "VmRSS:"; `stol` then skips the padding and stops before the
// unit. Returns -1 if no line starts with the key, as when the process is gone.
long statusKb(pid_t pid, const char* key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

double cpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), {});
  // The command name in parentheses may itself hold spaces or parentheses, so fields are counted
  // from the last ')'. What follows is field 3, hence the loop's start.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Flags come in pairs with their values. A last flag without a value never enters the loop and is
// caught by the odd `argc` check at the end.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--slow")
      o.slow = std::stoi(v);
    else if (k == "--addresses")
      o.addresses = std::stoi(v);
    else if (k == "--seconds")
      o.seconds = std::stod(v);
    else if (k == "--rate")
      o.rate = std::stod(v);
    else
      return false;
  }
  // At most 250 addresses keeps the last octet of 127.0.1.x within 1 to 250, and a rate above zero
  // keeps the interval 1 / rate finite.
  return argc % 2 == 1 && o.slow >= 0 && o.slow <= 5000 && o.addresses >= 1 && o.addresses <= 250 && o.seconds > 0 &&
         o.seconds <= 600 && o.rate > 0 && o.rate <= 1000;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: backend_slow_clients [--slow N] [--addresses N] [--seconds S] [--rate R]\n");
    return 2;
  }
  // Declared before the service so that it is destroyed after it: the data, configuration and log
  // live in this directory.
  TempDir dir("hearts-slow-clients");
  BackendProcess service({"--data-dir", dir.file("data"), "--config", writeConfigFile(dir), "--quiet"}, dir.path(),
                         dir.file("log"));
  const int port = service.port();

  std::vector<Attacker> attackers;
  for (int i = 0; i < o.slow; ++i)
    attackers.push_back({static_cast<Kind>(i % kKinds), "127.0.1." + std::to_string(1 + i % o.addresses), {}});
  for (auto& a : attackers) connect(a, port);

  std::atomic<bool> measuring{false}, done{false};
  // These counters are plain variables: only the attack thread writes them once it runs, and
  // `main` reads them after joining it.
  long reconnects[kKinds] = {};
  size_t heldMin = attackers.size(), heldSum = 0, heldSamples = 0;
  std::thread attack([&] {
    auto nextLine = Clock::now();
    int line = 0;
    while (!done) {
      bool sendLines = Clock::now() >= nextLine;
      // Steps from the planned time, not from now, so the pass's 50 ms sleep doesn't stretch the
      // one-second rhythm.
      if (sendLines) nextLine += 1s, ++line;
      // Rebuilt each pass because reopening changes the descriptors. Empty slots get no entry, so
      // the second loop must skip the same slots without advancing `f`, or results would be
      // matched to the wrong connection.
      std::vector<pollfd> fds;
      for (auto& a : attackers) {
        if (!a.connection) continue;
        if (sendLines && a.kind == Trickle) a.connection->send("X-Line-" + std::to_string(line) + ": 1\r\n");
        fds.push_back({a.connection->fd(), POLLIN, 0});
      }
      ::poll(fds.data(), fds.size(), 0);
      size_t held = 0, f = 0;
      for (auto& a : attackers) {
        if (!a.connection) {
          if (connect(a, port) && measuring) ++reconnects[a.kind];
          continue;
        }
        // Anything to read on a connection that sent no whole request is its end.
        if (fds[f++].revents) {
          a.connection.reset();
          if (connect(a, port) && measuring) ++reconnects[a.kind];
        }
        if (a.connection) ++held;
      }
      if (measuring) {
        heldMin = std::min(heldMin, held);
        heldSum += held;
        ++heldSamples;
      }
      std::this_thread::sleep_for(50ms);
    }
  });
  std::this_thread::sleep_for(2s);  // every slow connection is in and waiting
  measuring = true;
  // Read after the settling time, so starting the service and taking in the first slow connections
  // are not charged to the measurement.
  const double cpuBefore = cpuSeconds(service.pid());
  const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rate));
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));

  std::vector<double> healthMs, loginMs;
  int healthFailed = 0, loginFailed = 0;
  std::thread health([&] {
    // `next` moves by a fixed interval whatever the answer took. At 25 a second (40 ms), an answer
    // taking 100 ms leaves the next two starts already past, and they go out at once to catch up.
    for (auto next = Clock::now(); next < end && Clock::now() < end; next += interval) {
      std::this_thread::sleep_until(next);
      auto t0 = Clock::now();
      bool ok = false;
      try {
        // Opened after `t0`, so the time to connect is part of the figure.
        RawConnection c(port);
        ok = c.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n") &&
             statusOf(c.receive(5)) == 200;
      } catch (const std::exception&) {
      }
      // Failures are only counted; their times stay out of the quantiles.
      if (ok)
        healthMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      else
        ++healthFailed;
    }
  });
  std::thread logins([&] {
    // Made once, outside the loop, so the logins share one caller, while each has its own custom
    // ID.
    ApiCaller api(port);
    int n = 0;
    for (auto next = Clock::now(); next < end && Clock::now() < end; next += interval) {
      std::this_thread::sleep_until(next);
      auto t0 = Clock::now();
      bool ok = false;
      try {
        ok = api.login("slow-bench-" + std::to_string(n++)).contains("SessionTicket");
      } catch (const std::exception&) {
      }
      if (ok)
        loginMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      else
        ++loginFailed;
    }
  });
  health.join();
  logins.join();
  measuring = false;
  // CPU and memory are read before `done` is set, while the slow connections are still held, so
  // `rss` includes what they cost the service.
  const double cpu = cpuSeconds(service.pid()) - cpuBefore;
  const long rss = statusKb(service.pid(), "VmRSS:");
  done = true;
  attack.join();

  Quantiles h = quantiles(healthMs), l = quantiles(loginMs);
  std::printf("slow connections: %d over %d addresses; held open while measured: min %zu, mean %.0f\n", o.slow,
              o.addresses, heldMin,
              heldSamples ? static_cast<double>(heldSum) / static_cast<double>(heldSamples) : 0.0);
  for (int k = 0; k < kKinds; ++k)
    std::printf("  closed by the service and opened again (%s): %ld\n", kKindNames[k], reconnects[k]);
  std::printf("/health, fresh connection: %zu answered, %d failed; p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              healthMs.size(), healthFailed, h.p50, h.p99, h.max);
  std::printf("guest login, kept connection: %zu answered, %d failed; p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              loginMs.size(), loginFailed, l.p50, l.p99, l.max);
  std::printf("service: %.2f CPU-seconds over %.0f s, VmRSS %ld kB\n", cpu, o.seconds, rss);
  std::fflush(stdout);  // before stopping the service, which a stuck one may not survive
  // One failed health check or login is enough for exit code 1; slow connections closed by the
  // service don't count against it. Code 2 is kept for bad arguments.
  return healthFailed == 0 && loginFailed == 0 ? 0 : 1;
}
