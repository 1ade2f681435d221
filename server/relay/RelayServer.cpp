#include "server/relay/RelayServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "online/EnetService.h"
#include "server/relay/DatagramScan.h"

namespace relay {

using namespace online;
using Clock = FloodGate::Clock;

namespace {

std::string addressText(const ENetAddress& a) {
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(a.port);
}

// ENet's own ceiling on peers per host; a few slots above the limit let us tell a refused peer why.
constexpr size_t kEnetMaxPeers = 4095;
constexpr size_t kSpareSlots = 64;
constexpr size_t kEnetMaxPacket = limits::kMaxEventBytes;
constexpr int kSocketBuffer = 4 * 1024 * 1024;
// Datagrams ENet reads from the socket in one service call at most.
constexpr uint32_t kEnetReceiveBatch = 256;
// What ENet may hold of one peer's frames before handing them over (ENet's default is 32 MiB).
// The relay takes each datagram's frames before ENet reads the next, so only frames that arrive
// ahead of a lost one wait here.
constexpr size_t kEnetMaxWaiting = 32 * limits::kMaxFrameBytes;
// How often the relay gives up late handshakes and silent peers and closes its log windows.
constexpr auto kHousekeepingInterval = std::chrono::milliseconds(100);

// The server whose enet_host_service call is under way on this thread, for the intercept hook.
thread_local RelayServer* tServicing = nullptr;

}  // namespace

RelayServer::RelayServer(const RelayConfig& config, RelayLog& log)
    : config_(config),
      log_(log),
      gate_(config.maxPendingPerAddress, std::chrono::milliseconds(config.handshakeTimeoutMs)) {
  log_.setLimit(config_.logLimit);
}

RelayServer::~RelayServer() {
  // Destroying the host hands back every packet still queued, which settles the sessions' ledgers.
  if (host_) enet_host_destroy(host_);
}

bool RelayServer::start(std::string& error) {
  if (!enet_.ok()) {
    error = "ENet failed to initialise";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config_.bindAddress.c_str()) != 0) {
    error = "bad bind address " + config_.bindAddress;
    return false;
  }
  address.port = config_.port;
  const size_t slots = std::min(kEnetMaxPeers, static_cast<size_t>(config_.maxPeers) + kSpareSlots);
  host_ = enet_host_create(&address, slots, 1, 0, 0);
  if (!host_) {
    error = "cannot listen on " + config_.bindAddress + ":" + std::to_string(config_.port);
    return false;
  }
  // ENet applies this to what it sends as well as to what it assembles, so it is the bound of our
  // largest event; what peers send us is checked per frame against the far smaller frame bound.
  const size_t granted = online::setSocketBuffers(host_, config_.socketBufferBytes);
  if (granted < config_.socketBufferBytes)
    log_.write(LogLevel::Warn, "socket buffers: " + std::to_string(granted / 1024) + " KiB granted of " +
                                   std::to_string(config_.socketBufferBytes / 1024) + " KiB asked");
  host_->maximumPacketSize = kEnetMaxPacket;
  host_->maximumWaitingData = kEnetMaxWaiting;
  // ENet turns away, unanswered, a connection request from an address that already holds this many
  // peers in any state: the bound of connections per address costs no slot to enforce.
  host_->duplicatePeers = static_cast<size_t>(config_.maxPeersPerAddress);
  host_->intercept = &RelayServer::beforeDatagram;
  // ENet's 256 KiB socket buffers overflow under a few thousand peers; the kernel caps the request
  // at its own maximum.
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  lastStatus_ = lastHousekeeping_ = Clock::now();
  if (!directory_) {
    ownDirectory_ = std::make_unique<LocalRoomDirectory>(std::vector<NodeAddress>{{config_.bindAddress, port_}},
                                                         std::chrono::milliseconds(config_.reservationMs));
    directory_ = ownDirectory_.get();
  }
  return true;
}

void RelayServer::joinService(RoomDirectory& directory, int node) {
  directory_ = &directory;
  node_ = node;
  ownDirectory_.reset();
}

void RelayServer::run(const std::atomic<bool>& stop, std::atomic<bool>& statusRequested) {
  const auto tick = std::chrono::microseconds(config_.tickUs);
  while (!stop.load()) {
    const auto passStart = Clock::now();
    const uint32_t received = runOnce(throttled_.empty() ? 20 : 1);
    // Under load, let a tick's worth of datagrams gather before the next pass: a peer then gets one
    // datagram per pass for all that is due to it, and ENet walks its whole peer table a few times
    // per pass rather than per handful of datagrams. A pass that filled ENet's receive batch leaves
    // more waiting and goes straight on; an idle relay answers the first datagram at once.
    if (received > 0 && received < kEnetReceiveBatch && tick.count() > 0)
      std::this_thread::sleep_until(passStart + tick);
    const auto now = Clock::now();
    const bool due = config_.statusIntervalSeconds > 0 &&
                     std::chrono::duration<double>(now - lastStatus_).count() >= config_.statusIntervalSeconds;
    if (statusRequested.exchange(false) || due) log_.always(statusLine());
  }
}

uint32_t RelayServer::runOnce(uint32_t timeoutMs) {
  const uint32_t receivedBefore = host_->totalReceivedPackets;
  ENetEvent ev;
  tServicing = this;
  int r = enet_host_service(host_, &ev, timeoutMs);
  tServicing = nullptr;
  while (r > 0) {
    if (!isHoldMark(ev)) handleEvent(ev);
    r = enet_host_check_events(host_, &ev);
  }
  const uint32_t received = host_->totalReceivedPackets - receivedBefore;
  // ENet also answers -1 when it stops after a full batch with more waiting: that is load, not a
  // socket error, and the next pass reads on.
  if (r < 0 && received < kEnetReceiveBatch) log_.write(LogLevel::Warn, "socket error while servicing");
  drainBacklogs();
  housekeeping();
  // What the events queued goes out now, one datagram per peer together with the acknowledgements
  // of what the pass read (ENet held them back when the socket ran dry), rather than at the start
  // of the next pass a tick later.
  if (dirty_ || received > 0) enet_host_flush(host_);
  dirty_ = false;
  return received;
}

int RelayServer::beforeDatagram(ENetHost* host, ENetEvent* event) {
  // ENet reads a batch of datagrams and acknowledges them all in one datagram per peer before it
  // hands out a single event. Handling what the earlier datagrams of the batch brought here, between
  // two of them, queues the deliveries in time to ride in those acknowledgement datagrams.
  RelayServer* self = tServicing;
  if (!self || self->host_ != host) return 0;
  ENetEvent ev;
  while (enet_host_check_events(host, &ev) > 0) self->handleEvent(ev);
  // The last datagram of the batch: ENet stops after it instead of sending the acknowledgements,
  // and the deliveries its events cause leave with them in the flush that ends the pass.
  holdAcksWhenDry(host, event);
  // ENet goes on to handle this datagram as usual, or forgets it.
  return self->screen(host->receivedData, host->receivedDataLength) ? 0 : 1;
}

bool RelayServer::screen(const uint8_t* data, size_t size) {
  const DatagramScan scan = scanDatagram(data, size);
  if (!scan.readable) return true;
  if (scan.peerID == DatagramScan::kNoPeer)
    // Nothing but a connection request is read without a peer.
    return scan.connect && gate_.admit(host_->receivedAddress.host);
  return scan.largestFrame <= limits::kMaxFrameBytes || !refuseOversize(scan.peerID);
}

bool RelayServer::refuseOversize(uint16_t peerID) {
  if (peerID >= host_->peerCount) return false;
  ENetPeer* peer = &host_->peers[peerID];
  if (peer->address.host != host_->receivedAddress.host || peer->address.port != host_->receivedAddress.port)
    return false;
  auto it = sessions_.find(peer);
  if (it == sessions_.end()) return false;
  close(*it->second, DisconnectReason::Malformed);
  settleOverdrawn();
  return true;
}

void RelayServer::shutdown() {
  if (!host_) return;
  for (auto& [peer, s] : sessions_) {
    if (s->closing) continue;
    leaveRoom(*s);
    s->closing = true;
    enet_peer_disconnect(peer, uint32_t(DisconnectReason::ServerShutdown));
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(500);
  ENetEvent ev;
  while (!sessions_.empty() && Clock::now() < deadline) {
    if (enet_host_service(host_, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) onDisconnect(ev.peer);
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
  log_.write(LogLevel::Info, "shut down; " + std::to_string(sessions_.size()) + " peers did not answer");
  enet_host_destroy(host_);
  host_ = nullptr;
  overdrawn_.clear();
  throttled_.clear();
  for (auto& [peer, s] : sessions_) clearBacklog(*s);
  sessions_.clear();
}

RelayStats RelayServer::stats() const {
  RelayStats st;
  for (const auto& [peer, s] : sessions_) st.peers += s->closing ? 0 : 1;
  for (const auto& [version, lobby] : lobbies_) st.rooms += lobby.rooms.size();
  st.lobbies = lobbies_.size();
  st.calls = calls_;
  st.frames = frames_;
  st.heldBytes = held_.total();
  st.handshakes = gate_.pending();
  st.handshakesRefused = gate_.refused();
  st.handshakesGivenUp = gate_.givenUp();
  if (host_) {
    st.datagramsIn = host_->totalReceivedPackets;
    st.datagramsOut = host_->totalSentPackets;
  }
  return st;
}

std::string RelayServer::statusLine() {
  const auto now = Clock::now();
  const double seconds = std::max(1e-3, std::chrono::duration<double>(now - lastStatus_).count());
  const RelayStats st = stats();
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(calls_ - callsAtLastStatus_) / seconds);
  callsAtLastStatus_ = calls_;
  lastStatus_ = now;
  return "status peers=" + std::to_string(st.peers) + " rooms=" + std::to_string(st.rooms) +
         " lobbies=" + std::to_string(st.lobbies) + " calls_per_second=" + rate +
         " held_kib=" + std::to_string(st.heldBytes / 1024) + " handshakes=" + std::to_string(st.handshakes) +
         " handshakes_refused=" + std::to_string(st.handshakesRefused) +
         " handshakes_given_up=" + std::to_string(st.handshakesGivenUp) +
         " datagrams_in=" + std::to_string(st.datagramsIn) + " datagrams_out=" + std::to_string(st.datagramsOut) +
         (directory_ && directory_->nodes() > 1 ? " host=" + std::to_string(node_) : "");
}

void RelayServer::handleEvent(const ENetEvent& ev) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT: onConnect(ev.peer); break;
    case ENET_EVENT_TYPE_RECEIVE: {
      auto it = sessions_.find(ev.peer);
      if (it != sessions_.end()) onReceive(*it->second, ev.packet->data, ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(ev.peer); break;
    case ENET_EVENT_TYPE_NONE: break;
  }
  settleOverdrawn();
}

void RelayServer::onConnect(ENetPeer* peer) {
  gate_.finished(peer->address.host);
  const auto now = Clock::now();
  auto session = std::make_unique<PeerSession>(peer, addressText(peer->address),
                                               FloodGate(config_.floodRate, config_.floodBurst, now), held_);
  PeerSession& s = *session;
  sessions_[peer] = std::move(session);
  enet_peer_timeout(peer, 0, std::min<uint32_t>(config_.peerTimeoutMs, 5000), config_.peerTimeoutMs);
  if (acceptedPeers_ >= static_cast<size_t>(config_.maxPeers)) {
    const std::string why = "refused: at the connection limit";
    log_.limited(LogLevel::Warn, why, s.label() + " " + why, now);
    s.closing = true;
    enet_peer_disconnect(peer, uint32_t(DisconnectReason::ServerFull));
    dirty_ = true;
    return;
  }
  ++acceptedPeers_;
  s.counted = true;
  log_.write(LogLevel::Debug, s.label() + " connected");
}

void RelayServer::onDisconnect(ENetPeer* peer) {
  auto it = sessions_.find(peer);
  if (it == sessions_.end()) return;
  PeerSession& s = *it->second;
  if (!s.closing) {
    log_.write(LogLevel::Debug, s.label() + " disconnected");
    leaveRoom(s);
  }
  release(s);
  clearBacklog(s);
  throttled_.erase(&s);
  std::erase(overdrawn_, &s);
  sessions_.erase(it);
}

void RelayServer::onReceive(PeerSession& s, const uint8_t* data, size_t size) {
  if (s.closing) return;
  ++frames_;
  // Checked before the frame is held anywhere, the flood backlog included.
  if (size == 0 || size > limits::kMaxFrameBytes) return close(s, DisconnectReason::Malformed);
  const auto now = Clock::now();
  if (s.backlog.empty() && s.gate.take(now)) {
    handleFrame(s, data, size);
    return;
  }
  const size_t bytes = s.backlogBytes + size;
  if (s.backlog.size() >= config_.floodBacklog || bytes > config_.floodBacklogBytes ||
      (overBudget() && bytes > fairShare()))
    return close(s, DisconnectReason::Flood);
  if (s.backlog.empty()) log_.limited(LogLevel::Info, "throttled", s.label() + " throttled", now);
  s.backlog.emplace_back(data, data + size);
  s.backlogBytes = bytes;
  held_.backlog += size;
  throttled_.insert(&s);
}

void RelayServer::drainBacklogs() {
  if (throttled_.empty()) return;
  const auto now = Clock::now();
  for (auto it = throttled_.begin(); it != throttled_.end();) {
    PeerSession& s = **it;
    while (!s.closing && !s.backlog.empty() && s.gate.take(now)) {
      const std::vector<uint8_t> frame = std::move(s.backlog.front());
      s.backlog.pop_front();
      s.backlogBytes -= frame.size();
      held_.backlog -= frame.size();
      handleFrame(s, frame.data(), frame.size());
      settleOverdrawn();
    }
    it = (s.closing || s.backlog.empty()) ? throttled_.erase(it) : std::next(it);
  }
}

void RelayServer::housekeeping() {
  const auto now = Clock::now();
  if (now - lastHousekeeping_ < kHousekeepingInterval) return;
  lastHousekeeping_ = now;
  directory_->tick();
  gate_.sweep(host_, now);
  const auto limit = std::chrono::milliseconds(config_.helloTimeoutMs);
  for (auto& [peer, s] : sessions_)
    if (!s->welcomed && !s->closing && now - s->connectedAt > limit) close(*s, DisconnectReason::ProtocolMismatch);
  settleOverdrawn();
  log_.flushExpired(now);
}

void RelayServer::close(PeerSession& s, DisconnectReason reason) {
  if (s.closing) return;
  const std::string why = std::string("dropped: ") + toString(reason);
  log_.limited(reason == DisconnectReason::ServerShutdown ? LogLevel::Info : LogLevel::Warn, why, s.label() + " " + why,
               Clock::now());
  leaveRoom(s);
  s.closing = true;
  clearBacklog(s);
  release(s);
  enet_peer_disconnect(s.peer, uint32_t(reason));
  dirty_ = true;
}

void RelayServer::release(PeerSession& s) {
  if (!s.counted) return;
  s.counted = false;
  --acceptedPeers_;
}

void RelayServer::clearBacklog(PeerSession& s) {
  held_.backlog -= s.backlogBytes;
  s.backlogBytes = 0;
  s.backlog.clear();
}

void RelayServer::settleOverdrawn() {
  // By index: dropping one peer tells its room, which may overdraw another.
  for (size_t i = 0; i < overdrawn_.size(); ++i) close(*overdrawn_[i], DisconnectReason::TooSlow);
  overdrawn_.clear();
}

size_t RelayServer::fairShare() const { return config_.memoryBudgetBytes / std::max<size_t>(1, acceptedPeers_); }

size_t RelayServer::roomShare() const {
  size_t rooms = 0;
  for (const auto& [version, lobby] : lobbies_) rooms += lobby.rooms.size();
  return config_.memoryBudgetBytes / std::max<size_t>(1, rooms);
}

void RelayServer::fail(PeerSession& s, Op op, FailCode code) {
  log_.write(LogLevel::Debug, s.label() + " operation " + std::to_string(int(op)) + " refused: " + toString(code));
  sendTo(s, encode(OperationFailedEv{op, code}));
}

void RelayServer::sendTo(PeerSession& s, const std::vector<uint8_t>& frame) {
  if (s.closing || s.overdrawn) return;
  deliver(s, *FrameRef(frame, held_));
}

void RelayServer::deliver(PeerSession& s, SharedFrame& frame) {
  if (s.closing || s.overdrawn) return;
  // Past its own allowance, or past an even share while the relay as a whole is over its budget:
  // a peer that takes in less than it is sent (or asks for far more than it takes) must not grow
  // the relay without bound. It goes once the event at hand is done, as dropping it now would
  // change the room being walked.
  const size_t after = s.ledger->queued() + SendLedger::cost(frame);
  if (after > config_.peerQueueBytes || (overBudget() && after > fairShare())) {
    s.overdrawn = true;
    overdrawn_.push_back(&s);
    return;
  }
  ENetPacket* packet = s.ledger->packet(frame);
  if (!packet) return;
  if (enet_peer_send(s.peer, 0, packet) != 0) enet_packet_destroy(packet);
  dirty_ = true;
}

void RelayServer::sendToRoom(const RelayRoom& room, const std::vector<uint8_t>& frame, int32_t except) {
  sendToRoom(room, *FrameRef(frame, held_), except);
}

void RelayServer::sendToRoom(const RelayRoom& room, SharedFrame& frame, int32_t except) {
  for (const auto& m : room.members())
    if (m.actor != except) deliver(*m.session, frame);
}

void RelayServer::handleFrame(PeerSession& s, const uint8_t* d, size_t n) {
  if (!s.welcomed) return handleHello(s, d, n);
  const Op op = static_cast<Op>(frameCode(d, n));
  bool ok = true;
  switch (op) {
    case Op::JoinLobby:
      if ((ok = decodeBare(d, n))) {
        if (s.room) {
          fail(s, op, FailCode::AlreadyInRoom);
        } else {
          s.inLobby = true;
          sendTo(s, encodeBare(uint8_t(Ev::JoinedLobby)));
        }
      }
      break;
    case Op::LeaveLobby:
      if ((ok = decodeBare(d, n))) {
        s.inLobby = false;
        sendTo(s, encodeBare(uint8_t(Ev::LeftLobby)));
      }
      break;
    case Op::CreateRoom: {
      CreateRoomOp m;
      if ((ok = decode(d, n, m))) handleCreate(s, m);
      break;
    }
    case Op::JoinRoom: {
      JoinRoomOp m;
      if ((ok = decode(d, n, m))) handleJoin(s, m);
      break;
    }
    case Op::JoinRandomRoom: {
      JoinRandomRoomOp m;
      if ((ok = decode(d, n, m))) handleJoinRandom(s, m);
      break;
    }
    case Op::LeaveRoom:
      if ((ok = decodeBare(d, n))) {
        if (!s.room) {
          fail(s, op, FailCode::NotInRoom);
        } else {
          leaveRoom(s);
          sendTo(s, encodeBare(uint8_t(Ev::LeftRoom)));
        }
      }
      break;
    case Op::SetRoomOpen:
    case Op::SetRoomVisible: {
      FlagOp m;
      if ((ok = decode(d, n, m))) handleRoomFlag(s, op, m.value);
      break;
    }
    case Op::SetNickname: {
      SetNicknameOp m;
      if ((ok = decode(d, n, m))) handleProfile(s, &m.nickname, nullptr);
      break;
    }
    case Op::SetPlayerProperties: {
      SetPlayerPropertiesOp m;
      if ((ok = decode(d, n, m))) handleProfile(s, nullptr, &m.properties);
      break;
    }
    case Op::SetMaster: {
      SetMasterOp m;
      if ((ok = decode(d, n, m))) handleSetMaster(s, m.actor);
      break;
    }
    case Op::Call: {
      CallOp m;
      if ((ok = decode(d, n, m))) handleCall(s, m);
      break;
    }
    default:
      // Includes event codes: a client sending what only the relay may send (a call event naming
      // its sender, say) is not speaking the protocol.
      ok = false;
      break;
  }
  if (!ok) close(s, DisconnectReason::Malformed);
}

void RelayServer::handleHello(PeerSession& s, const uint8_t* d, size_t n) {
  HelloOp m;
  if (frameCode(d, n) != uint8_t(Op::Hello) || !decode(d, n, m) || m.gameVersion.empty())
    return close(s, DisconnectReason::Malformed);
  if (m.magic != kProtocolMagic || m.protocolVersion != kProtocolVersion)
    return close(s, DisconnectReason::ProtocolMismatch);
  s.welcomed = true;
  s.gameVersion = m.gameVersion;
  sendTo(s, encode(WelcomeEv{}));
}

void RelayServer::handleCreate(PeerSession& s, const CreateRoomOp& op) {
  if (!fitsProfileBound(op.player.nickname, op.player.properties))
    return fail(s, Op::CreateRoom, FailCode::InvalidArgument);
  if (s.room) return fail(s, Op::CreateRoom, FailCode::AlreadyInRoom);
  if (!s.inLobby) return fail(s, Op::CreateRoom, FailCode::NotInLobby);
  Lobby& lobby = lobbies_[s.gameVersion];
  if (lobby.rooms.count(op.name)) return fail(s, Op::CreateRoom, FailCode::NameTaken);
  const auto claim = directory_->claim(s.gameVersion, op.name, node_, op.reservation, op.options);
  if (claim.kind == RoomDirectory::Claim::Kind::Taken) return fail(s, Op::CreateRoom, FailCode::NameTaken);
  if (claim.kind == RoomDirectory::Claim::Kind::Elsewhere)
    return sendElsewhere(s, Op::CreateRoom, claim.node, op.name, claim.reservation);
  auto room = std::make_unique<RelayRoom>(nextRoomSerial_++, op.name, op.options);
  RelayRoom& r = *room;
  lobby.rooms.emplace(op.name, std::move(room));
  log_.write(LogLevel::Debug, s.label() + " created room #" + std::to_string(r.serial()));
  enterRoom(s, r, op.player);
}

void RelayServer::handleJoin(PeerSession& s, const JoinRoomOp& op) {
  if (!fitsProfileBound(op.player.nickname, op.player.properties))
    return fail(s, Op::JoinRoom, FailCode::InvalidArgument);
  if (s.room) return fail(s, Op::JoinRoom, FailCode::AlreadyInRoom);
  RelayRoom* room = localRoom(s.gameVersion, op.name);
  if (!room) {
    const auto where = directory_->find(s.gameVersion, op.name);
    if (where.node >= 0 && where.node != node_) return sendElsewhere(s, Op::JoinRoom, where.node, op.name, 0);
    return fail(s, Op::JoinRoom, FailCode::UnknownRoom);
  }
  if (!room->options().isOpen) return fail(s, Op::JoinRoom, FailCode::RoomClosed);
  if (room->full()) return fail(s, Op::JoinRoom, FailCode::RoomFull);
  enterRoom(s, *room, op.player);
}

void RelayServer::handleJoinRandom(PeerSession& s, const JoinRandomRoomOp& op) {
  if (!fitsProfileBound(op.player.nickname, op.player.properties))
    return fail(s, Op::JoinRandomRoom, FailCode::InvalidArgument);
  if (s.room) return fail(s, Op::JoinRandomRoom, FailCode::AlreadyInRoom);
  const auto best = directory_->match(s.gameVersion, op.expected, op.maxPlayers);
  if (best.node >= 0 && best.node != node_) return sendElsewhere(s, Op::JoinRandomRoom, best.node, best.name, 0);
  RelayRoom* room = best.node == node_ ? localRoom(s.gameVersion, best.name) : nullptr;
  // The directory hears of a room's changes from its owner, and this host is that owner: the room
  // itself has the last word.
  if (!room || !listingMatches(room->listing(), op.expected, op.maxPlayers))
    return fail(s, Op::JoinRandomRoom, FailCode::NoMatch);
  enterRoom(s, *room, op.player);
}

RelayRoom* RelayServer::localRoom(const std::string& lobby, const std::string& name) {
  auto l = lobbies_.find(lobby);
  if (l == lobbies_.end()) return nullptr;
  auto it = l->second.rooms.find(name);
  return it == l->second.rooms.end() ? nullptr : it->second.get();
}

void RelayServer::sendElsewhere(PeerSession& s, Op op, int node, const std::string& room, uint32_t reservation) {
  const NodeAddress to = directory_->address(node);
  log_.write(LogLevel::Debug, s.label() + " sent to " + to.host + ":" + std::to_string(to.port) + " for a room");
  sendTo(s, encode(RoomElsewhereEv{op, to.host, to.port, room, reservation}));
}

void RelayServer::publish(const PeerSession& s, const RelayRoom& room) {
  directory_->update(s.gameVersion, room.name(), room.listing());
}

void RelayServer::enterRoom(PeerSession& s, RelayRoom& room, const PlayerSetup& player) {
  s.nickname = player.nickname;
  s.properties = player.properties;
  s.inLobby = false;
  s.room = &room;
  s.actor = room.add(&s);
  sendTo(s, encode(room.describeFor(s.actor)));
  // Kept calls reach the joiner in the order they were sent, right after the room itself.
  for (const auto& kept : room.keptCalls()) deliver(s, *kept.frame);
  sendToRoom(room, encode(Ev::ParticipantJoined, ParticipantInfo{s.actor, s.nickname, s.properties}), s.actor);
  publish(s, room);
  log_.write(LogLevel::Debug, s.label() + " joined room #" + std::to_string(room.serial()));
}

void RelayServer::leaveRoom(PeerSession& s) {
  RelayRoom* room = s.room;
  if (!room) return;
  const int32_t actor = s.actor;
  log_.write(LogLevel::Debug, s.label() + " left room #" + std::to_string(room->serial()));
  room->remove(actor);
  s.room = nullptr;
  s.actor = 0;
  if (!room->empty()) {
    sendToRoom(*room, encode(ParticipantLeftEv{actor, room->master()}), 0);
    publish(s, *room);
    return;
  }
  directory_->close(s.gameVersion, room->name());
  auto lobby = lobbies_.find(s.gameVersion);
  if (lobby == lobbies_.end()) return;
  lobby->second.rooms.erase(room->name());
  if (lobby->second.rooms.empty()) lobbies_.erase(lobby);
}

void RelayServer::handleRoomFlag(PeerSession& s, Op op, bool value) {
  if (!s.room) return fail(s, op, FailCode::NotInRoom);
  if (s.room->master() != s.actor) return fail(s, op, FailCode::NotMaster);
  if (op == Op::SetRoomOpen)
    s.room->setOpen(value);
  else
    s.room->setVisible(value);
  publish(s, *s.room);
  sendToRoom(*s.room, encode(RoomUpdatedEv{s.room->options().isOpen, s.room->options().isVisible}), 0);
}

void RelayServer::handleSetMaster(PeerSession& s, int32_t actor) {
  if (!s.room) return fail(s, Op::SetMaster, FailCode::NotInRoom);
  if (s.room->master() != s.actor) return fail(s, Op::SetMaster, FailCode::NotMaster);
  if (!s.room->find(actor)) return fail(s, Op::SetMaster, FailCode::UnknownParticipant);
  s.room->setMaster(actor);
  sendToRoom(*s.room, encode(MasterSwitchedEv{actor}), 0);
}

void RelayServer::handleProfile(PeerSession& s, const std::string* nickname, const Properties* properties) {
  if (nickname) {
    if (!fitsProfileBound(*nickname, s.properties)) return fail(s, Op::SetNickname, FailCode::InvalidArgument);
    s.nickname = *nickname;
  }
  if (properties) {
    Properties merged = s.properties;
    for (const auto& [key, value] : *properties) merged[key] = value;
    if (merged.size() > limits::kMaxProperties || !fitsProfileBound(s.nickname, merged))
      return fail(s, Op::SetPlayerProperties, FailCode::InvalidArgument);
    s.properties = std::move(merged);
  }
  if (s.room)
    sendToRoom(*s.room, encode(Ev::ParticipantUpdated, ParticipantInfo{s.actor, s.nickname, s.properties}), s.actor);
}

void RelayServer::handleCall(PeerSession& s, CallOp& op) {
  if (!s.room) return fail(s, Op::Call, FailCode::NotInRoom);
  RelayRoom& room = *s.room;
  // The sender is whoever sent the frame; nothing in the frame can say otherwise.
  const FrameRef frame(encode(CallEv{s.actor, std::move(op.name), std::move(op.args)}), held_);
  ++calls_;
  switch (op.target) {
    case CallTarget::All:
    case CallTarget::Others: sendToRoom(room, *frame, s.actor); break;
    case CallTarget::OthersBuffered:
      sendToRoom(room, *frame, s.actor);
      // Kept calls stay as long as their room, so over the memory budget a room that keeps more
      // than its even share of it keeps nothing more.
      if ((overBudget() && room.keptBytes() >= roomShare()) || !room.keep(s.actor, frame))
        fail(s, Op::Call, FailCode::CacheFull);
      break;
    case CallTarget::MasterClient:
      // Also back to the sender when it became master while the call was on its way.
      if (PeerSession* master = room.find(room.master())) deliver(*master, *frame);
      break;
    case CallTarget::Participant:
      if (PeerSession* target = room.find(op.targetActor))
        deliver(*target, *frame);
      else
        fail(s, Op::Call, FailCode::UnknownParticipant);
      break;
  }
}

}  // namespace relay
