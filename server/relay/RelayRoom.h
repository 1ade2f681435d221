#pragma once
// One room of one lobby: members in join order, the master, and the calls it keeps for later joiners.
// It only keeps the books; RelayServer does the sending.
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeMessages.h"
#include "server/relay/RoomDirectory.h"
#include "server/relay/SharedFrame.h"

namespace relay {

struct PeerSession;

class RelayRoom {
 public:
  struct Member {
    int32_t actor;
    PeerSession* session;
  };
  struct KeptCall {
    int32_t sender;
    FrameRef frame;  // the encoded call event, sender already stamped; shared with every joiner's packet
  };

  RelayRoom(uint64_t serial, std::string name, const online::RoomOptions& options);

  uint64_t serial() const { return serial_; }
  const std::string& name() const { return name_; }
  const online::RoomOptions& options() const { return options_; }
  const std::vector<Member>& members() const { return members_; }
  int32_t master() const { return master_; }
  int capacity() const;
  bool full() const { return static_cast<int>(members_.size()) >= capacity(); }
  bool empty() const { return members_.empty(); }
  const std::vector<KeptCall>& keptCalls() const { return kept_; }
  size_t keptBytes() const { return keptBytes_; }

  // What random matchmaking sees of the room, on every host.
  RoomListing listing() const { return {options_, static_cast<int>(members_.size())}; }
  void setOpen(bool open) { options_.isOpen = open; }
  void setVisible(bool visible) { options_.isVisible = visible; }
  void setMaster(int32_t actor) { master_ = actor; }
  PeerSession* find(int32_t actor) const;

  // Adds a member under a fresh actor number; numbers are never reused within a room.
  int32_t add(PeerSession* session);
  // Removes a member and its kept calls (when the room says so); names a new master if it was one.
  void remove(int32_t actor);
  // False when the room already keeps as many calls as it may.
  bool keep(int32_t sender, FrameRef frame);

  online::JoinedRoomEv describeFor(int32_t actor) const;

 private:
  uint64_t serial_;
  std::string name_;
  online::RoomOptions options_;
  std::vector<Member> members_;
  std::vector<KeptCall> kept_;
  size_t keptBytes_ = 0;
  int32_t master_ = 0;
  int32_t nextActor_ = 1;
};

}  // namespace relay
