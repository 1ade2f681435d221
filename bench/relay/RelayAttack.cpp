#include "RelayAttack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ConnectFlood.h"
#include "RawPeer.h"
#include "SilentCrowd.h"
#include "online/RealtimeMessages.h"

namespace {

using namespace online;
using relaytest::RawPeer;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::unique_ptr<RawPeer> helloPeer(uint16_t port, const char* from = nullptr) {
  auto p = std::make_unique<RawPeer>(from);
  if (!p->connect(port)) return nullptr;
  p->send(encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-load"}));
  return p;
}

// Every 250 ms a newcomer connects and says hello; the time to its welcome, or a failure after 3 s.
class WelcomeProbe {
 public:
  void start(uint16_t port) {
    thread_ = std::thread([this, port] {
      while (!stop_) {
        const auto t = Clock::now();
        RawPeer p;
        bool welcomed = false;
        if (p.connect(port)) {
          p.send(encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-probe"}));
          welcomed = !p.poll(3000, 1).empty();
        }
        if (welcomed)
          times_.push_back(msSince(t));
        else
          ++failed_;
        std::this_thread::sleep_until(t + std::chrono::milliseconds(250));
      }
    });
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string figures() {
    std::sort(times_.begin(), times_.end());
    char line[160];
    const auto at = [&](double q) {
      return times_.empty() ? -1.0 : times_[static_cast<size_t>(q * (times_.size() - 1))];
    };
    std::snprintf(line, sizeof line, "newcomers=%zu welcome_p50=%.1fms welcome_max=%.1fms newcomers_failed=%d",
                  times_.size() + failed_, at(0.5), at(1.0), failed_);
    return line;
  }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<double> times_;
  int failed_ = 0;
};

// A room holding 256 kept calls of 3.9 KB, and a peer that joins and leaves it 95 times a second
// and reads nothing.
std::string amplify(uint16_t port, double seconds) {
  auto keeper = helloPeer(port);
  auto attacker = helloPeer(port);
  if (!keeper || !attacker) return "setup failed";
  RoomOptions o;
  o.maxPlayers = 4;
  keeper->send(encodeBare(uint8_t(Op::JoinLobby)));
  keeper->send(encode(CreateRoomOp{"amplified", o, {"keeper", {}}}));
  const std::string text(960, 'k');
  for (int i = 0; i < 256; ++i) {
    keeper->send(encode(CallOp{CallTarget::OthersBuffered, 0, "onKept", {text, text, text, text, int32_t(i)}}));
    keeper->poll(2);
  }
  keeper->poll(500);
  const auto period = std::chrono::microseconds(1'000'000 / 95);
  const auto start = Clock::now();
  int joins = 0;
  for (auto next = start; msSince(start) < seconds * 1000 && !attacker->disconnected(); next += period, ++joins) {
    attacker->send(encode(Op::JoinRoom, JoinRoomOp{"amplified", {"amp", {}}}));
    attacker->send(encodeBare(uint8_t(Op::LeaveRoom)));
    std::this_thread::sleep_until(next + period);
  }
  attacker->poll(5000);
  char line[128];
  std::snprintf(line, sizeof line, "joins=%d attacker_dropped=%d reason=%u", joins, attacker->disconnected() ? 1 : 0,
                attacker->reason());
  return line;
}

std::string connectFlood(uint16_t port, double seconds) {
  relaytest::ConnectFlood flood("127.0.0.2");
  if (!flood.ok()) return "setup failed";
  const int count = static_cast<int>(4100 * seconds);
  flood.run(port, count, seconds, 2.0);
  char line[128];
  std::snprintf(line, sizeof line, "requests=%d replies=%d", flood.sent(), flood.replies());
  return line;
}

// Connections that never say hello, from one address, made again as soon as they are dropped.
std::string silent(uint16_t port, double seconds) {
  const auto start = Clock::now();
  int made = 0, dropped = 0;
  while (msSince(start) < seconds * 1000) {
    relaytest::SilentCrowd crowd("127.0.0.2", 4000);
    if (!crowd.connect(port)) return "setup failed";
    crowd.service(3000);
    made += crowd.connected();
    dropped += crowd.connected() - crowd.open();
  }
  char line[128];
  std::snprintf(line, sizeof line, "silent_connections=%d silent_dropped=%d", made, dropped);
  return line;
}

// Twenty peers that use up their flood gate's burst with small frames, then send frames of 60 KB
// that wait behind them.
std::string oversize(uint16_t port, double seconds) {
  std::vector<std::unique_ptr<RawPeer>> peers;
  const auto start = Clock::now();
  int sent = 0;
  while (msSince(start) < seconds * 1000) {
    peers.clear();
    for (int i = 0; i < 20; ++i)
      if (auto p = helloPeer(port, "127.0.0.2")) {
        for (int f = 0; f < 1100; ++f) p->send(encodeBare(uint8_t(Op::JoinLobby)));
        peers.push_back(std::move(p));
      }
    for (int round = 0; round < 50; ++round)
      for (auto& p : peers) {
        p->send(std::vector<uint8_t>(60000, uint8_t(Op::Call)));
        p->poll(2);
        ++sent;
      }
  }
  int dropped = 0;
  for (auto& p : peers) {
    p->poll(1000);
    dropped += p->disconnected() ? 1 : 0;
  }
  char line[128];
  std::snprintf(line, sizeof line, "oversize_frames=%d last_round_dropped=%d/20", sent, dropped);
  return line;
}

}  // namespace

bool parseAttack(const std::string& text, AttackKind& out) {
  for (AttackKind k :
       {AttackKind::None, AttackKind::Amplify, AttackKind::ConnectFlood, AttackKind::Silent, AttackKind::Oversize})
    if (text == attackName(k)) {
      out = k;
      return true;
    }
  return false;
}

const char* attackName(AttackKind kind) {
  switch (kind) {
    case AttackKind::None: return "none";
    case AttackKind::Amplify: return "amplify";
    case AttackKind::ConnectFlood: return "connect-flood";
    case AttackKind::Silent: return "silent";
    case AttackKind::Oversize: return "oversize";
  }
  return "?";
}

void runAttack(AttackKind kind, uint16_t port, double seconds, std::FILE* out) {
  WelcomeProbe probe;
  probe.start(port);
  std::string figures;
  switch (kind) {
    case AttackKind::None: std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); break;
    case AttackKind::Amplify: figures = amplify(port, seconds); break;
    case AttackKind::ConnectFlood: figures = connectFlood(port, seconds); break;
    case AttackKind::Silent: figures = silent(port, seconds); break;
    case AttackKind::Oversize: figures = oversize(port, seconds); break;
  }
  probe.stop();
  std::fprintf(out, "attack=%s %s %s\n", attackName(kind), figures.c_str(), probe.figures().c_str());
  std::fflush(out);
}
