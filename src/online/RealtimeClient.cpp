#include "online/RealtimeClient.h"

#include <enet/enet.h>

#include <algorithm>

#include "online/EnetService.h"

namespace online {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDisconnectGrace = std::chrono::milliseconds(1000);
// A room operation is carried to at most this many other hosts; a relay that sends it on further
// is going round in circles.
constexpr int kMaxRedirects = 2;

// Frames are checked against the protocol's bounds before they leave: the relay closes a peer that
// sends a malformed frame, and a caller's oversize argument must not cost the whole connection.
template <typename Message>
bool valid(const std::vector<uint8_t>& frame) {
  Message m;
  return decode(frame.data(), frame.size(), m);
}

}  // namespace

RealtimeClient::RealtimeClient(RealtimeListener* listener) : listener_(listener) {}

RealtimeClient::~RealtimeClient() {
  keepAlive_.stop();
  std::lock_guard lock(mutex_);
  lingerLocked();
  if (peer_) {
    // A last word so the others see an ordinary departure instead of waiting for a timeout.
    enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::ClientLeft));
    peer_ = nullptr;
  }
  if (host_) enet_host_destroy(host_);
}

bool RealtimeClient::connect(const ServiceSettings& service, const std::string& gameVersion) {
  std::lock_guard lock(mutex_);
  if (!enet_.ok() || peer_ || transportUp_ || welcomed_ || !inbox_.empty()) return false;
  if (gameVersion.empty() || gameVersion.size() > limits::kMaxNameBytes) return false;
  ENetAddress address{};
  if (enet_address_set_host(&address, service.host.c_str()) != 0) return false;
  address.port = service.port;
  if (!host_) {
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) return false;
  }
  peer_ = enet_host_connect(host_, &address, 1, 0);
  if (!peer_) return false;
  relayHost_ = originHost_ = address.host;
  relayPort_ = originPort_ = address.port;
  follow_ = Follow::None;
  handshakes_ = 1;
  connectedTimeoutsDue_ = false;
  gameVersion_ = gameVersion;
  disconnecting_ = false;
  applyTimeouts(false);
  return true;
}

void RealtimeClient::disconnect() {
  std::lock_guard lock(mutex_);
  if (!peer_ || disconnecting_) return;
  disconnectReason_ = DisconnectReason::ClientLeft;
  if (peer_->state == ENET_PEER_STATE_CONNECTED) {
    // Later, not at once: what was sent last (a decline, a chat line) and not yet acknowledged is
    // still delivered first. At once would drop it, which a lossy line shows as a lost message.
    enet_peer_disconnect_later(peer_, uint32_t(DisconnectReason::ClientLeft));
    disconnecting_ = true;
    disconnectDeadline_ = Clock::now() + kDisconnectGrace;
  } else {
    enet_peer_reset(peer_);
    peer_ = nullptr;
    inbox_.push_back({Inbound::Kind::Disconnected, uint32_t(DisconnectReason::ClientLeft), {}});
  }
}

void RealtimeClient::service() {
  std::deque<Inbound> batch;
  {
    std::lock_guard lock(mutex_);
    if (paused_) return;
    pumpLocked();
    // Whether the relay has answered this connection at all, before ENet forgets it on a timeout.
    if (peer_ && peer_->incomingDataTotal > 0) heardFromRelay_ = true;
    applyConnectedTimeoutsWhenAcknowledged();
    batch.swap(inbox_);
  }
  for (const auto& item : batch) dispatch(item);
  // ENet on the relay's side throws away, unacknowledged, whatever a client sends before the relay
  // has heard the client confirm the connection, and each retransmission waits twice as long as the
  // one before. A datagram or two lost at that moment can keep the Hello unheard until the relay
  // gives up on the peer; a fresh connection gets it there sooner.
  if (transportUp_ && !welcomed_ && handshakes_ < settings_.handshakes && Clock::now() >= welcomeDeadline_)
    restartHandshake();
  flush();
}

void RealtimeClient::applyConnectedTimeoutsWhenAcknowledged() {
  // ENet times a silence from the oldest send still unacknowledged, and only an acknowledgement
  // restarts that clock: the handshake's sends are not yet acknowledged when the Welcome arrives
  // before the acknowledgement of the Hello, and the connected (shorter) allowance would be charged
  // for the whole handshake. ENet notes every acknowledgement's time in lastReceiveTime.
  if (!connectedTimeoutsDue_ || !peer_ || peer_->lastReceiveTime == 0) return;
  connectedTimeoutsDue_ = false;
  applyTimeouts(true);
}

void RealtimeClient::restartHandshake() {
  std::lock_guard lock(mutex_);
  if (disconnecting_ || relayPort_ == 0) return;
  ++handshakes_;
  reconnectLocked();
}

bool RealtimeClient::reconnectLocked() {
  // A new socket as well: late datagrams of the abandoned connection must not reach the new one.
  if (peer_) enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::ClientLeft));
  if (host_) enet_host_destroy(host_);
  transportUp_ = false;
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  ENetAddress address{};
  address.host = relayHost_;
  address.port = relayPort_;
  peer_ = host_ ? enet_host_connect(host_, &address, 1, 0) : nullptr;
  if (!peer_) {
    inbox_.push_back({Inbound::Kind::Disconnected, uint32_t(DisconnectReason::Timeout), {}});
    return false;
  }
  applyTimeouts(false);
  return true;
}

void RealtimeClient::flush() {
  std::lock_guard lock(mutex_);
  if (host_) enet_host_flush(host_);
}

void RealtimeClient::onApplicationPause(bool paused) {
  if (paused == paused_) return;
  if (!paused) {
    keepAlive_.stop();
    std::lock_guard lock(mutex_);
    paused_ = false;
    return;
  }
  std::lock_guard lock(mutex_);
  paused_ = true;
  if (!peer_) return;
  enet_host_flush(host_);
  const auto keep = std::chrono::duration<double>(std::max(0.0f, settings_.backgroundTimeoutSeconds));
  keepAliveDeadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(keep);
  keepAlive_.start([this] { return keepAliveTick(); }, std::chrono::milliseconds(10));
}

bool RealtimeClient::keepAliveTick() {
  std::lock_guard lock(mutex_);
  pumpLocked();
  // Nobody answers while paused: what arrived is acknowledged now.
  if (host_) enet_host_flush(host_);
  if (!peer_) return false;
  if (!disconnecting_ && Clock::now() >= keepAliveDeadline_) {
    disconnectReason_ = DisconnectReason::KeepAliveExpired;
    enet_peer_disconnect(peer_, uint32_t(DisconnectReason::ClientLeft));
    disconnecting_ = true;
    disconnectDeadline_ = Clock::now() + kDisconnectGrace;
  }
  return true;
}

void RealtimeClient::lingerLocked() {
  // A departure under way finishes within its grace: the last messages reach the relay even when
  // the client is dropped straight after leaving (a scene that closes with its table).
  while (host_ && peer_ && disconnecting_ && Clock::now() < disconnectDeadline_) {
    ENetEvent ev;
    if (enet_host_service(host_, &ev, 5) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      peer_ = nullptr;
      disconnecting_ = false;
    }
  }
}

void RealtimeClient::pumpLocked() {
  if (!host_) return;
  ENetEvent ev;
  // Once the socket has run dry, only the events ENet already has are taken: servicing again would
  // send the acknowledgements on their own, and they are to go with the answers at the next flush.
  bool dry = false;
  while (peer_ && (dry ? enet_host_check_events(host_, &ev) : serviceHoldingAcks(host_, &ev, 0)) > 0) {
    if (isHoldMark(ev)) {
      dry = true;
      continue;
    }
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: inbox_.push_back({Inbound::Kind::Connected, 0, {}}); break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        uint32_t reason = ev.data != 0 ? ev.data : uint32_t(DisconnectReason::Timeout);
        if (disconnecting_) reason = uint32_t(disconnectReason_);
        disconnecting_ = false;
        peer_ = nullptr;
        inbox_.push_back({Inbound::Kind::Disconnected, reason, {}});
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        inbox_.push_back({Inbound::Kind::Frame, 0, {ev.packet->data, ev.packet->data + ev.packet->dataLength}});
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  if (peer_ && disconnecting_ && Clock::now() >= disconnectDeadline_) {
    enet_peer_reset(peer_);
    peer_ = nullptr;
    disconnecting_ = false;
    inbox_.push_back({Inbound::Kind::Disconnected, uint32_t(disconnectReason_), {}});
  }
}

void RealtimeClient::dispatch(const Inbound& item) {
  switch (item.kind) {
    case Inbound::Kind::Connected:
      transportUp_ = true;
      welcomeDeadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                            std::max(0.0f, settings_.welcomeWaitSeconds)));
      send(encode(HelloOp{kProtocolMagic, kProtocolVersion, gameVersion_}));
      break;
    case Inbound::Kind::Disconnected: handleDisconnected(static_cast<DisconnectReason>(item.data)); break;
    case Inbound::Kind::Frame: dispatchFrame(item.bytes); break;
  }
}

void RealtimeClient::handleDisconnected(DisconnectReason reason) {
  const bool wasWelcomed = welcomed_ || follow_ != Follow::None, wasUp = transportUp_ || heardFromRelay_;
  const bool wasPending = roomOpPending_;
  heardFromRelay_ = false;
  resetState();
  if (follow_ != Follow::None && reason != DisconnectReason::ClientLeft) {
    roomOpPending_ = wasPending;
    const bool retry = reason == DisconnectReason::Timeout || reason == DisconnectReason::ProtocolMismatch;
    if (wasUp && retry && handshakes_ < settings_.handshakes) {
      restartHandshake();
      if (peer_) return;
    }
    if (follow_ == Follow::ToRoom) {
      // The room's host is gone: back to the first host, where the operation fails.
      std::lock_guard lock(mutex_);
      follow_ = Follow::Back;
      relayHost_ = originHost_;
      relayPort_ = originPort_;
      handshakes_ = 1;
      if (reconnectLocked()) return;
    }
  }
  if (follow_ != Follow::None) {
    follow_ = Follow::None;
    roomOpPending_ = wasPending;
    if (roomOpPending_) failRoomOp(FailCode::RoomUnreachable);
  }
  // The relay answered, but the handshake lost too many datagrams to finish: the relay gives a
  // half-open one up quickly, and closes a connection whose Hello it has not heard within its hello
  // window as a protocol mismatch. It is tried again on a fresh connection before the caller hears
  // of a failure; a relay that never answers is reported at once.
  const bool retry = reason == DisconnectReason::Timeout || reason == DisconnectReason::ProtocolMismatch;
  if (wasUp && !wasWelcomed && retry && handshakes_ < settings_.handshakes) {
    restartHandshake();
    if (peer_) return;
  }
  if (!listener_) return;
  if (reason == DisconnectReason::ServerFull) listener_->onConnectionLimit();
  // A disconnect the caller asked for is an ordinary end even before the service welcomed us; only
  // a connection that broke off by itself failed.
  if (wasWelcomed || reason == DisconnectReason::ClientLeft)
    listener_->onDisconnected(reason);
  else
    listener_->onConnectionFailed(reason);
}

void RealtimeClient::resetState() {
  transportUp_ = false;
  welcomed_ = false;
  inLobby_ = false;
  roomOpPending_ = false;
  room_.reset();
}

void RealtimeClient::dispatchFrame(const std::vector<uint8_t>& bytes) {
  const uint8_t* d = bytes.data();
  const size_t n = bytes.size();
  RealtimeListener* l = listener_;
  bool ok = false;
  switch (static_cast<Ev>(frameCode(d, n))) {
    case Ev::Welcome: {
      WelcomeEv ev;
      if ((ok = decode(d, n, ev)) && !welcomed_) {
        welcomed_ = true;
        {
          std::lock_guard lock(mutex_);
          connectedTimeoutsDue_ = true;
          applyConnectedTimeoutsWhenAcknowledged();
        }
        if (follow_ == Follow::None) {
          if (l) l->onConnected();
          if (settings_.autoJoinLobby) joinLobby();
        } else {
          if (lobbyBeforeFollow_) send(encodeBare(uint8_t(Op::JoinLobby)));
          if (follow_ == Follow::ToRoom)
            send(roomOpFrame_);
          else if (!lobbyBeforeFollow_)
            failRoomOp(FailCode::RoomUnreachable);
        }
      }
      break;
    }
    case Ev::JoinedLobby:
      if ((ok = decodeBare(d, n))) {
        inLobby_ = true;
        // Back in the lobby on another host: the game never left it.
        if (follow_ == Follow::Back)
          failRoomOp(FailCode::RoomUnreachable);
        else if (follow_ == Follow::None && l)
          l->onJoinedLobby();
      }
      break;
    case Ev::LeftLobby:
      if ((ok = decodeBare(d, n))) {
        inLobby_ = false;
        if (l) l->onLeftLobby();
      }
      break;
    case Ev::JoinedRoom: {
      JoinedRoomEv ev;
      if ((ok = decode(d, n, ev))) handleJoinedRoom(ev);
      break;
    }
    case Ev::LeftRoom:
      if ((ok = decodeBare(d, n))) {
        room_.reset();
        roomOpPending_ = false;
        if (l) l->onLeftRoom();
        if (settings_.autoJoinLobby && welcomed_) joinLobby();
      }
      break;
    case Ev::OperationFailed: {
      OperationFailedEv ev;
      if ((ok = decode(d, n, ev))) handleFailure(ev);
      break;
    }
    case Ev::ParticipantJoined: {
      ParticipantInfo p;
      if ((ok = decode(d, n, p)) && room_ && !room_->find(p.actor)) {
        room_->participants.push_back(p);
        if (l) l->onParticipantJoined(p);
      }
      break;
    }
    case Ev::ParticipantLeft: {
      ParticipantLeftEv ev;
      if ((ok = decode(d, n, ev)) && room_) {
        auto& list = room_->participants;
        auto it = std::find_if(list.begin(), list.end(), [&](const ParticipantInfo& p) { return p.actor == ev.actor; });
        if (it == list.end()) break;
        const ParticipantInfo gone = *it;
        list.erase(it);
        const bool switched = room_->masterActor != ev.masterActor;
        room_->masterActor = ev.masterActor;
        // The new master is named first, so the departure is handled by a client that knows its role.
        if (switched && l) l->onMasterSwitched(ev.masterActor);
        if (l && room_) l->onParticipantLeft(gone);
      }
      break;
    }
    case Ev::ParticipantUpdated: {
      ParticipantInfo p;
      if ((ok = decode(d, n, p)) && room_) {
        if (ParticipantInfo* known = room_->find(p.actor)) {
          *known = p;
          if (l) l->onParticipantUpdated(p);
        }
      }
      break;
    }
    case Ev::MasterSwitched: {
      MasterSwitchedEv ev;
      if ((ok = decode(d, n, ev)) && room_) {
        room_->masterActor = ev.masterActor;
        if (l) l->onMasterSwitched(ev.masterActor);
      }
      break;
    }
    case Ev::RoomUpdated: {
      RoomUpdatedEv ev;
      if ((ok = decode(d, n, ev)) && room_) {
        room_->isOpen = ev.isOpen;
        room_->isVisible = ev.isVisible;
        if (l) l->onRoomUpdated();
      }
      break;
    }
    case Ev::Call: {
      CallEv ev;
      if ((ok = decode(d, n, ev)) && room_ && l) l->onCall({ev.sender, std::move(ev.name), std::move(ev.args)});
      break;
    }
    case Ev::RoomElsewhere: {
      RoomElsewhereEv ev;
      // Only ever the answer to the room operation under way.
      ok = decode(d, n, ev) && roomOpPending_ && !room_ &&
           frameCode(roomOpFrame_.data(), roomOpFrame_.size()) == uint8_t(ev.op);
      if (ok) followRoom(ev);
      break;
    }
  }
  if (!ok) dropBrokenServer();
}

void RealtimeClient::handleJoinedRoom(const JoinedRoomEv& ev) {
  RealtimeRoom room;
  room.name = ev.name;
  room.maxPlayers = ev.maxPlayers;
  room.isOpen = ev.isOpen;
  room.isVisible = ev.isVisible;
  room.customProperties = ev.customRoomProperties;
  room.localActor = ev.localActor;
  room.masterActor = ev.masterActor;
  room.participants = ev.participants;
  room_ = std::move(room);
  inLobby_ = false;
  roomOpPending_ = false;
  follow_ = Follow::None;
  if (listener_) listener_->onJoinedRoom();
}

void RealtimeClient::followRoom(const RoomElsewhereEv& ev) {
  if (++redirects_ > kMaxRedirects) return failRoomOp(FailCode::TooManyRedirects);
  if (ev.op == Op::CreateRoom) {
    // The host that sent us holds the name for us; the hold goes with the repeated create.
    CreateRoomOp create;
    if (!decode(roomOpFrame_.data(), roomOpFrame_.size(), create)) return failRoomOp(FailCode::InvalidArgument);
    create.reservation = ev.reservation;
    roomOpFrame_ = encode(create);
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, ev.address.c_str()) != 0 &&
      enet_address_set_host(&address, ev.address.c_str()) != 0)
    return failRoomOp(FailCode::RoomUnreachable);
  std::lock_guard lock(mutex_);
  lobbyBeforeFollow_ = follow_ == Follow::None ? inLobby_ : lobbyBeforeFollow_;
  follow_ = Follow::ToRoom;
  welcomed_ = false;
  inLobby_ = false;
  heardFromRelay_ = false;
  connectedTimeoutsDue_ = false;
  disconnecting_ = false;
  relayHost_ = address.host;
  relayPort_ = ev.port;
  handshakes_ = 1;
  reconnectLocked();
}

void RealtimeClient::failRoomOp(FailCode code) {
  follow_ = Follow::None;
  const Op op = static_cast<Op>(frameCode(roomOpFrame_.data(), roomOpFrame_.size()));
  handleFailure(OperationFailedEv{op, code});
}

void RealtimeClient::handleFailure(const OperationFailedEv& ev) {
  RealtimeListener* l = listener_;
  // The repeated operation failed on the room's host: the client stays there, in its lobby.
  if (ev.op == Op::CreateRoom || ev.op == Op::JoinRoom || ev.op == Op::JoinRandomRoom) follow_ = Follow::None;
  switch (ev.op) {
    case Op::CreateRoom:
      roomOpPending_ = false;
      if (l) l->onCreateRoomFailed(ev.code);
      break;
    case Op::JoinRoom:
      roomOpPending_ = false;
      if (l) l->onJoinRoomFailed(ev.code);
      break;
    case Op::JoinRandomRoom:
      roomOpPending_ = false;
      if (l) l->onJoinRandomFailed(ev.code);
      break;
    case Op::LeaveRoom: roomOpPending_ = false; [[fallthrough]];
    default:
      if (l) l->onOperationRefused(ev.op, ev.code);
      break;
  }
}

// A server that sends what it must not is not trusted further.
void RealtimeClient::dropBrokenServer() {
  std::lock_guard lock(mutex_);
  if (!peer_) return;
  enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::ClientLeft));
  peer_ = nullptr;
  disconnecting_ = false;
  inbox_.push_front({Inbound::Kind::Disconnected, uint32_t(DisconnectReason::Malformed), {}});
}

bool RealtimeClient::send(std::vector<uint8_t> frame) {
  std::lock_guard lock(mutex_);
  if (!peer_ || peer_->state != ENET_PEER_STATE_CONNECTED || disconnecting_) return false;
  if (frame.empty() || frame.size() > limits::kMaxFrameBytes) return false;
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  if (enet_peer_send(peer_, 0, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void RealtimeClient::applyTimeouts(bool connected) {
  if (!peer_) return;
  const int resends = connected ? settings_.resendsBeforeDisconnectConnected : settings_.resendsBeforeDisconnect;
  const EnetTimeouts t = enetTimeouts(settings_.quickResends, resends);
  enet_peer_timeout(peer_, t.limit, t.minimumMs, t.maximumMs);
}

bool RealtimeClient::joinLobby() {
  if (!welcomed_ || room_) return false;
  return send(encodeBare(uint8_t(Op::JoinLobby)));
}

bool RealtimeClient::leaveLobby() {
  if (!welcomed_) return false;
  return send(encodeBare(uint8_t(Op::LeaveLobby)));
}

bool RealtimeClient::joinRandomRoom(const Properties& expected, int maxPlayers) {
  if (!welcomed_ || room_ || roomOpPending_ || maxPlayers < 0 || maxPlayers > limits::kMaxPlayersPerRoom) return false;
  auto frame = encode(JoinRandomRoomOp{expected, static_cast<uint8_t>(maxPlayers), playerSetup()});
  return valid<JoinRandomRoomOp>(frame) && startRoomOp(std::move(frame));
}

bool RealtimeClient::createRoom(const std::string& name, const RoomOptions& options) {
  if (!welcomed_ || room_ || roomOpPending_) return false;
  if (options.maxPlayers < 0 || options.maxPlayers > limits::kMaxPlayersPerRoom) return false;
  if (options.customRoomPropertiesForLobby.size() > limits::kMaxLobbyKeys) return false;
  auto frame = encode(CreateRoomOp{name, options, playerSetup()});
  return valid<CreateRoomOp>(frame) && startRoomOp(std::move(frame));
}

bool RealtimeClient::joinRoom(const std::string& name) {
  if (!welcomed_ || room_ || roomOpPending_) return false;
  auto frame = encode(Op::JoinRoom, JoinRoomOp{name, playerSetup()});
  return valid<JoinRoomOp>(frame) && startRoomOp(std::move(frame));
}

bool RealtimeClient::startRoomOp(std::vector<uint8_t> frame) {
  if (!send(frame)) return false;
  // Kept to be repeated as it is on the host that owns the room, if the relay says so.
  roomOpFrame_ = std::move(frame);
  redirects_ = 0;
  roomOpPending_ = true;
  return true;
}

bool RealtimeClient::leaveRoom() {
  if (!room_) return false;
  if (!send(encodeBare(uint8_t(Op::LeaveRoom)))) return false;
  roomOpPending_ = true;
  return true;
}

bool RealtimeClient::setRoomOpen(bool open) { return room_ && send(encode(Op::SetRoomOpen, FlagOp{open})); }

bool RealtimeClient::setRoomVisible(bool visible) { return room_ && send(encode(Op::SetRoomVisible, FlagOp{visible})); }

bool RealtimeClient::setMasterClient(int32_t actor) { return room_ && send(encode(SetMasterOp{actor})); }

void RealtimeClient::setNickname(const std::string& nickname) {
  std::string trimmed = nickname.substr(0, limits::kMaxNameBytes);
  if (!fitsProfileBound(trimmed, properties_)) return;
  nickname_ = std::move(trimmed);
  if (!room_) return;
  if (ParticipantInfo* self = room_->find(room_->localActor)) self->nickname = nickname_;
  send(encode(SetNicknameOp{nickname_}));
}

void RealtimeClient::setPlayerProperties(const Properties& properties) {
  Properties merged = properties_;
  for (const auto& [key, value] : properties) merged[key] = value;
  auto frame = encode(SetPlayerPropertiesOp{properties});
  // The service refuses a profile beyond the bound, so the local copy must not take it either.
  if (merged.size() > limits::kMaxProperties || !fitsProfileBound(nickname_, merged) ||
      !valid<SetPlayerPropertiesOp>(frame))
    return;
  properties_ = std::move(merged);
  if (!room_) return;
  if (ParticipantInfo* self = room_->find(room_->localActor)) self->properties = properties_;
  send(std::move(frame));
}

bool RealtimeClient::call(const std::string& name, CallTarget target, std::vector<Value> args, int32_t targetActor) {
  if (!room_) return false;
  const bool toSelf = (target == CallTarget::MasterClient && isMasterClient()) ||
                      (target == CallTarget::Participant && targetActor == room_->localActor);
  if (toSelf) {
    runLocally(name, args);
    return true;
  }
  auto frame = encode(CallOp{target, targetActor, name, args});
  if (!valid<CallOp>(frame) || !send(std::move(frame))) return false;
  // Queued for the others first, then run here: a call the handler makes in turn goes out after it.
  if (target == CallTarget::All) runLocally(name, args);
  return true;
}

void RealtimeClient::runLocally(const std::string& name, const std::vector<Value>& args) {
  if (listener_ && room_) listener_->onCall({room_->localActor, name, args});
}

bool RealtimeClient::isConnectedAndReady() const {
  if (!welcomed_ || roomOpPending_) return false;
  // The keep-alive thread starts and ends a disconnect while the app is paused.
  std::lock_guard lock(mutex_);
  return !disconnecting_;
}

const std::vector<ParticipantInfo>& RealtimeClient::participants() const {
  static const std::vector<ParticipantInfo> none;
  return room_ ? room_->participants : none;
}

int RealtimeClient::roundTripTime() const {
  std::lock_guard lock(mutex_);
  return peer_ ? static_cast<int>(peer_->roundTripTime) : 0;
}

}  // namespace online
