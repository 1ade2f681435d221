#pragma once
// hearts-relay's core: one ENet host, the lobbies (one per game version) with the rooms it owns, and
// the rules of who may do what. Single-threaded: run() or runOnce() from one thread only. Room names
// and matchmaking go through a RoomDirectory, shared with the other hosts of the service when there
// are any; a client that asks for a room another host owns is sent there.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "online/EnetLibrary.h"
#include "online/RealtimeMessages.h"
#include "server/relay/HandshakeGate.h"
#include "server/relay/HeldBytes.h"
#include "server/relay/PeerSession.h"
#include "server/relay/RelayConfig.h"
#include "server/relay/RelayLog.h"
#include "server/relay/RelayRoom.h"
#include "server/relay/RoomDirectory.h"
#include "server/relay/SharedFrame.h"

struct _ENetHost;
struct _ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace relay {

struct RelayStats {
  size_t peers = 0;
  size_t rooms = 0;
  size_t lobbies = 0;
  uint64_t calls = 0;              // relayed calls since start
  uint64_t frames = 0;             // frames received since start
  size_t heldBytes = 0;            // all the relay holds for its peers, as its memory budget counts it
  size_t handshakes = 0;           // connection handshakes under way
  uint64_t handshakesRefused = 0;  // connection requests dropped unanswered since start
  uint64_t handshakesGivenUp = 0;  // handshakes that did not finish in time since start
  uint64_t datagramsIn = 0;        // UDP datagrams read since start (ENet's count, wraps at 2^32)
  uint64_t datagramsOut = 0;       // UDP datagrams sent since start (ENet's count, wraps at 2^32)
};

class RelayServer {
 public:
  RelayServer(const RelayConfig& config, RelayLog& log);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  bool start(std::string& error);
  uint16_t port() const { return port_; }
  // Makes this host `node` of a service whose hosts share `directory`; before run(). Without it the
  // host is the only one, with a directory of its own.
  void joinService(RoomDirectory& directory, int node);
  // Serves until `stop` is set; prints status when `statusRequested` is set (and clears it) and
  // every status interval.
  void run(const std::atomic<bool>& stop, std::atomic<bool>& statusRequested);
  // One pass: waits up to `timeoutMs` for traffic, handles every event, sends what they queued.
  // Returns the datagrams received.
  uint32_t runOnce(uint32_t timeoutMs);
  // Tells every peer the service goes away and gives them a moment to hear it.
  void shutdown();
  RelayStats stats() const;
  std::string statusLine();

 private:
  struct Lobby {
    std::map<std::string, std::unique_ptr<RelayRoom>> rooms;
  };

  static int beforeDatagram(_ENetHost* host, ENetEvent* event);
  // False for a datagram ENet must not see: a connection request past its address's share, or a
  // fragment of a frame beyond the frame bound (its sender is dropped).
  bool screen(const uint8_t* data, size_t size);
  bool refuseOversize(uint16_t peerID);
  void handleEvent(const ENetEvent& ev);
  void onConnect(_ENetPeer* peer);
  void onReceive(PeerSession& s, const uint8_t* data, size_t size);
  void onDisconnect(_ENetPeer* peer);
  void handleFrame(PeerSession& s, const uint8_t* d, size_t n);
  void handleHello(PeerSession& s, const uint8_t* d, size_t n);
  void handleCreate(PeerSession& s, const online::CreateRoomOp& op);
  void handleJoin(PeerSession& s, const online::JoinRoomOp& op);
  void handleJoinRandom(PeerSession& s, const online::JoinRandomRoomOp& op);
  void handleRoomFlag(PeerSession& s, online::Op op, bool value);
  void handleSetMaster(PeerSession& s, int32_t actor);
  void handleProfile(PeerSession& s, const std::string* nickname, const online::Properties* properties);
  void handleCall(PeerSession& s, online::CallOp& op);
  RelayRoom* localRoom(const std::string& lobby, const std::string& name);
  void enterRoom(PeerSession& s, RelayRoom& room, const online::PlayerSetup& player);
  // Tells the directory what matchmaking now sees of the room.
  void publish(const PeerSession& s, const RelayRoom& room);
  void sendElsewhere(PeerSession& s, online::Op op, int node, const std::string& room, uint32_t reservation);
  void leaveRoom(PeerSession& s);
  void drainBacklogs();
  void housekeeping();
  void close(PeerSession& s, online::DisconnectReason reason);
  void release(PeerSession& s);  // gives back its slot under the connection limit
  void clearBacklog(PeerSession& s);
  // Drops the peers that went past what may be queued to them while the last event was handled.
  void settleOverdrawn();
  bool overBudget() const { return held_.total() > config_.memoryBudgetBytes; }
  // What one peer may be queued, and one room may keep, while the relay is over its budget.
  size_t fairShare() const;
  size_t roomShare() const;
  void fail(PeerSession& s, online::Op op, online::FailCode code);

  void sendTo(PeerSession& s, const std::vector<uint8_t>& frame);
  // Queues `frame` to the peer, charged to its ledger; marks it overdrawn instead when it would go
  // past what it may hold.
  void deliver(PeerSession& s, SharedFrame& frame);
  // One frame shared by every receiver; `except` is left out (0: nobody).
  void sendToRoom(const RelayRoom& room, const std::vector<uint8_t>& frame, int32_t except);
  void sendToRoom(const RelayRoom& room, SharedFrame& frame, int32_t except);

  RelayConfig config_;
  RelayLog& log_;
  online::EnetLibrary enet_;
  _ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  // Declared before everything that holds frames, so that it outlives them.
  HeldBytes held_;
  HandshakeGate gate_;
  std::unordered_map<_ENetPeer*, std::unique_ptr<PeerSession>> sessions_;
  std::set<PeerSession*> throttled_;
  std::vector<PeerSession*> overdrawn_;
  std::map<std::string, Lobby> lobbies_;
  std::unique_ptr<RoomDirectory> ownDirectory_;
  RoomDirectory* directory_ = nullptr;
  int node_ = 0;
  uint64_t nextRoomSerial_ = 1;
  size_t acceptedPeers_ = 0;
  uint64_t calls_ = 0;
  uint64_t frames_ = 0;
  uint64_t callsAtLastStatus_ = 0;
  FloodGate::Clock::time_point lastStatus_;
  FloodGate::Clock::time_point lastHousekeeping_;
  bool dirty_ = false;  // something was queued since the last flush
};

}  // namespace relay
