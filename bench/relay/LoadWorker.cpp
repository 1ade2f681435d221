#include "LoadWorker.h"

#include <enet/enet.h>

#include <chrono>
#include <random>

#include "online/EnetService.h"
#include "online/RealtimeMessages.h"

using namespace online;

int64_t monotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {
constexpr int64_t kCallPeriodUs = 100'000;

// Send times travel inside the call as two int32 halves; every process reads the same clock.
void stamp(std::vector<Value>& args) {
  const int64_t now = monotonicUs();
  args.push_back(static_cast<int32_t>(now >> 32));
  args.push_back(static_cast<int32_t>(now & 0xFFFFFFFF));
}

int64_t stampOf(const std::vector<Value>& args) {
  if (args.size() < 2) return 0;
  const auto* hi = std::get_if<int32_t>(&args[args.size() - 2]);
  const auto* lo = std::get_if<int32_t>(&args[args.size() - 1]);
  if (!hi || !lo) return 0;
  return (static_cast<int64_t>(*hi) << 32) | static_cast<uint32_t>(*lo);
}
}  // namespace

LoadWorker::LoadWorker(int index, int bots, uint16_t port, bool acks) : index_(index), port_(port), acks_(acks) {
  host_ = enet_host_create(nullptr, static_cast<size_t>(bots), 1, 0, 0);
  if (host_) online::setSocketBuffers(host_, 4 * 1024 * 1024);
  bots_.resize(static_cast<size_t>(bots));
}

LoadWorker::~LoadWorker() {
  if (!host_) return;
  for (auto& b : bots_)
    if (b.peer) enet_peer_disconnect_now(b.peer, 1);
  enet_host_destroy(host_);
}

std::string LoadWorker::roomName(size_t bot) const {
  return "load-" + std::to_string(index_) + "-" + std::to_string(bot / 4);
}

bool LoadWorker::setUp(double timeoutSeconds) {
  if (!host_) return false;
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port_;
  for (size_t i = 0; i < bots_.size(); ++i) {
    bots_[i].peer = enet_host_connect(host_, &a, 1, 0);
    if (!bots_[i].peer) return false;
    bots_[i].peer->data = reinterpret_cast<void*>(i);
  }
  const int64_t deadline = monotonicUs() + static_cast<int64_t>(timeoutSeconds * 1e6);
  while (monotonicUs() < deadline) {
    pump(5, false);
    bool all = true;
    for (size_t i = 0; i < bots_.size(); ++i) {
      Bot& b = bots_[i];
      // Joiners wait until their room's creator is inside it.
      if (b.state == 2 && i % 4 != 0 && bots_[i - i % 4].state == 4) {
        send(b, encode(Op::JoinRoom, JoinRoomOp{roomName(i), {"bot", {{"isRealPlayer", true}}}}));
        b.state = 3;
      }
      all = all && b.state == 4 && b.members == 4;
    }
    if (all) return true;
  }
  return false;
}

void LoadWorker::play(double warmup, double seconds) {
  std::mt19937 rng(static_cast<unsigned>(index_ + 1));
  const int64_t start = monotonicUs();
  for (auto& b : bots_) b.nextSendUs = start + static_cast<int64_t>(rng() % kCallPeriodUs);
  const int64_t measureFrom = start + static_cast<int64_t>(warmup * 1e6);
  const int64_t end = measureFrom + static_cast<int64_t>(seconds * 1e6);
  int64_t now = start;
  while (now < end) {
    const bool measuring = now >= measureFrom;
    pump(1, measuring);
    now = monotonicUs();
    for (auto& b : bots_) {
      if (b.state != 4 || now < b.nextSendUs) continue;
      std::vector<Value> args{b.actor, std::string("q,s,"), false};
      stamp(args);
      send(b, encode(CallOp{CallTarget::Others, 0, "onCardDiscardedByOtherPlayer", std::move(args)}));
      if (measuring) ++sent_;
      b.nextSendUs += kCallPeriodUs;
    }
    enet_host_flush(host_);
  }
}

void LoadWorker::pump(int timeoutMs, bool measuring) {
  ENetEvent ev;
  // As the game's client does: the acknowledgements of what arrived wait for the answers to it and
  // leave with them at the flush below.
  int r = serviceHoldingAcks(host_, &ev, static_cast<enet_uint32>(timeoutMs));
  while (r > 0) {
    if (isHoldMark(ev)) {
      r = enet_host_check_events(host_, &ev);
      continue;
    }
    Bot& b = bots_[reinterpret_cast<size_t>(ev.peer->data)];
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        send(b, encode(HelloOp{kProtocolMagic, kProtocolVersion, "v-load"}));
        b.state = 1;
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        onFrame(b, ev.packet->data, ev.packet->dataLength, measuring);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        ++disconnects_;
        b.state = -1;
        b.peer = nullptr;
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    r = enet_host_check_events(host_, &ev);
  }
  enet_host_flush(host_);
}

void LoadWorker::onFrame(Bot& b, const uint8_t* d, size_t n, bool measuring) {
  const size_t index = reinterpret_cast<size_t>(b.peer->data);
  switch (static_cast<Ev>(frameCode(d, n))) {
    case Ev::Welcome: send(b, encodeBare(uint8_t(Op::JoinLobby))); break;
    case Ev::JoinedLobby:
      b.state = 2;
      if (index % 4 == 0) createRoom(b, index);
      break;
    case Ev::RoomElsewhere: follow(b, index, d, n); break;
    case Ev::JoinedRoom: {
      JoinedRoomEv ev;
      if (decode(d, n, ev)) {
        b.state = 4;
        b.actor = ev.localActor;
        b.members = static_cast<int>(ev.participants.size());
      }
      break;
    }
    case Ev::ParticipantJoined: ++b.members; break;
    case Ev::Call: {
      CallEv ev;
      if (!decode(d, n, ev)) break;
      if (measuring) {
        histogram_.add(monotonicUs() - stampOf(ev.args));
        ++received_;
      }
      if (acks_ && ev.name == "onCardDiscardedByOtherPlayer") {
        // Every device acknowledges the landed card to all, the sender of the card included.
        std::vector<Value> args{ev.sender};
        stamp(args);
        send(b, encode(CallOp{CallTarget::All, 0, "onAckCardDropOver", std::move(args)}));
      }
      break;
    }
    default: break;
  }
}

void LoadWorker::createRoom(Bot& b, size_t index) {
  RoomOptions o;
  o.maxPlayers = 4;
  o.customRoomProperties = {{"RT", std::string("knock")}};
  o.customRoomPropertiesForLobby = {"RT"};
  CreateRoomOp create{roomName(index), o, {"bot", {{"isRealPlayer", true}}}};
  create.reservation = b.reservation;
  send(b, encode(create));
  b.state = 3;
}

void LoadWorker::follow(Bot& b, size_t index, const uint8_t* d, size_t n) {
  RoomElsewhereEv ev;
  ENetAddress a{};
  if (!decode(d, n, ev) || enet_address_set_host_ip(&a, ev.address.c_str()) != 0) return;
  a.port = ev.port;
  ++redirects_;
  b.reservation = ev.reservation;
  enet_peer_disconnect_now(b.peer, 1);
  // From Welcome on as at the start: a creator creates again, a joiner waits for its room.
  b.state = 0;
  b.peer = enet_host_connect(host_, &a, 1, 0);
  if (b.peer) b.peer->data = reinterpret_cast<void*>(index);
}

void LoadWorker::send(Bot& b, const std::vector<uint8_t>& frame) {
  if (!b.peer) return;
  enet_peer_send(b.peer, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
}
