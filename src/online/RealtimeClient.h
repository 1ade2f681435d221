#pragma once
// The game's client of hearts-relay. It is polled: service() runs once per frame on the main thread,
// sends what is queued and delivers every callback. Nothing here knows the game; the online
// controller drives it through the operations below and hears back through RealtimeListener.
//
// While the app is paused (onApplicationPause(true)) a background thread keeps servicing the
// connection for the background keep-alive, then disconnects. Whatever arrives in that time is held
// and delivered by the first service() after the resume.
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "online/ClientSettings.h"
#include "online/EnetLibrary.h"
#include "online/KeepAliveThread.h"
#include "online/RealtimeListener.h"
#include "online/RealtimeRoom.h"

struct _ENetHost;
struct _ENetPeer;

namespace online {

class RealtimeClient {
 public:
  explicit RealtimeClient(RealtimeListener* listener = nullptr);
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  void setListener(RealtimeListener* listener) { listener_ = listener; }
  ClientSettings& settings() { return settings_; }
  const ClientSettings& settings() const { return settings_; }

  // Starts connecting; false when already connected or the address does not resolve.
  bool connect(const ServiceSettings& service, const std::string& gameVersion);
  void disconnect();
  void service();
  void flush();
  void onApplicationPause(bool paused);
  void setBackgroundTimeout(float seconds) { settings_.backgroundTimeoutSeconds = seconds; }

  // Operations. Each returns false when it cannot be sent at all (not connected, not in a room,
  // arguments beyond the protocol's bounds); otherwise the outcome arrives as a callback.
  bool joinLobby();
  bool leaveLobby();
  bool joinRandomRoom(const Properties& expected, int maxPlayers);
  bool createRoom(const std::string& name, const RoomOptions& options);
  bool joinRoom(const std::string& name);
  bool leaveRoom();
  bool setRoomOpen(bool open);
  bool setRoomVisible(bool visible);
  bool setMasterClient(int32_t actor);
  void setNickname(const std::string& nickname);
  void setPlayerProperties(const Properties& properties);  // merged into the current ones
  bool call(const std::string& name, CallTarget target, std::vector<Value> args, int32_t targetActor = 0);

  // Queries.
  // Also while a room operation is carried to another host: the game keeps its connection.
  bool isConnected() const { return welcomed_ || follow_ != Follow::None; }
  bool isConnectedAndReady() const;
  bool inLobby() const { return inLobby_; }
  bool inRoom() const { return room_.has_value(); }
  bool isMasterClient() const { return room_ && room_->masterActor == room_->localActor; }
  int32_t masterActor() const { return room_ ? room_->masterActor : 0; }
  int32_t localActor() const { return room_ ? room_->localActor : 0; }
  const RealtimeRoom* room() const { return room_ ? &*room_ : nullptr; }
  const std::vector<ParticipantInfo>& participants() const;
  int playerCount() const { return room_ ? static_cast<int>(room_->participants.size()) : 0; }
  int maxPlayers() const { return room_ ? room_->maxPlayers : 0; }
  const std::string& nickname() const { return nickname_; }
  int roundTripTime() const;  // milliseconds
  // The relay host the client talks to now: another than connect() named once a room operation was
  // sent on to the host that owns the room.
  uint16_t relayPort() const { return relayPort_; }
  // How often the last room operation was sent on to another host.
  int roomRedirects() const { return redirects_; }

 private:
  struct Inbound {
    enum class Kind { Connected, Disconnected, Frame } kind;
    uint32_t data = 0;
    std::vector<uint8_t> bytes;
  };

  // Services a departure already under way until it ends or its grace runs out.
  void lingerLocked();
  void pumpLocked();
  bool keepAliveTick();
  void dispatch(const Inbound& item);
  void dispatchFrame(const std::vector<uint8_t>& bytes);
  void handleJoinedRoom(const JoinedRoomEv& ev);
  void handleFailure(const OperationFailedEv& ev);
  // The relay sent the pending room operation on to the host that owns the room: the client moves
  // there and repeats it, the listener hearing nothing but its outcome.
  void followRoom(const RoomElsewhereEv& ev);
  void failRoomOp(FailCode code);
  bool startRoomOp(std::vector<uint8_t> frame);
  // Drops the connection at hand and starts a fresh one (a new socket too) to relayHost_:relayPort_.
  bool reconnectLocked();
  void handleDisconnected(DisconnectReason reason);
  bool send(std::vector<uint8_t> frame);
  void applyTimeouts(bool connected);
  void applyConnectedTimeoutsWhenAcknowledged();
  void restartHandshake();
  void dropBrokenServer();
  void resetState();
  void runLocally(const std::string& name, const std::vector<Value>& args);
  PlayerSetup playerSetup() const { return {nickname_, properties_}; }

  EnetLibrary enet_;
  RealtimeListener* listener_;
  ClientSettings settings_;
  std::string gameVersion_;
  std::string nickname_;
  Properties properties_;

  // The transport and the inbox are shared with the keep-alive thread; everything else belongs to
  // the main thread and changes only while dispatching.
  mutable std::mutex mutex_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  std::deque<Inbound> inbox_;
  bool paused_ = false;
  std::chrono::steady_clock::time_point keepAliveDeadline_{};
  std::chrono::steady_clock::time_point disconnectDeadline_{};
  bool disconnecting_ = false;
  DisconnectReason disconnectReason_ = DisconnectReason::ClientLeft;
  KeepAliveThread keepAlive_;

  // The relay's address as resolved by connect(), for a handshake that starts over.
  uint32_t relayHost_ = 0;
  uint16_t relayPort_ = 0;
  int handshakes_ = 0;           // started since connect()
  bool heardFromRelay_ = false;  // the current connection has had a datagram from the relay
  std::chrono::steady_clock::time_point welcomeDeadline_{};
  bool connectedTimeoutsDue_ = false;

  bool transportUp_ = false;
  bool welcomed_ = false;
  bool inLobby_ = false;
  bool roomOpPending_ = false;
  std::optional<RealtimeRoom> room_;

  // Carrying a room operation to another host (ToRoom), or back to the first one after that host
  // did not answer (Back), to report the failure from where the game left off.
  enum class Follow { None, ToRoom, Back };
  Follow follow_ = Follow::None;
  std::vector<uint8_t> roomOpFrame_;  // the pending room operation as first sent
  int redirects_ = 0;
  bool lobbyBeforeFollow_ = false;
  uint32_t originHost_ = 0;  // the host connect() named
  uint16_t originPort_ = 0;
};

}  // namespace online
