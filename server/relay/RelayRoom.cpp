/*
 * Tracks who is in a room, who is master and which calls are held for replay. A member enters
 * through add, which must run before describeFor if the snapshot is to list the joiner too. Both
 * keep and remove adjust keptBytes_ together with kept_, so the total can be read without walking
 * the list.
 */
#include "server/relay/RelayRoom.h"

#include <algorithm>

#include "server/relay/PeerSession.h"

namespace relay {

using namespace online;

RelayRoom::RelayRoom(uint64_t serial, std::string name, const RoomOptions& options)
    : serial_(serial), name_(std::move(name)), options_(options) {}

// A maxPlayers of 0 means the protocol's ceiling, not a room nobody fits in.
int RelayRoom::capacity() const { return options_.maxPlayers == 0 ? limits::kMaxPlayersPerRoom : options_.maxPlayers; }

PeerSession* RelayRoom::find(int32_t actor) const {
  for (const auto& m : members_)
    if (m.actor == actor) return m.session;
  return nullptr;
}

int32_t RelayRoom::add(PeerSession* session) {
  const int32_t actor = nextActor_++;
  members_.push_back({actor, session});
  // Numbering starts at 1, so 0 can stand for no master.
  if (master_ == 0) master_ = actor;
  return actor;
}

void RelayRoom::remove(int32_t actor) {
  std::erase_if(members_, [&](const Member& m) { return m.actor == actor; });
  if (options_.cleanupCacheOnLeave)
    std::erase_if(kept_, [&](const KeptCall& k) {
      if (k.sender != actor) return false;
      keptBytes_ -= k.frame->size();
      return true;
    });
  if (master_ == actor) {
    // The lowest actor number left: the longest-standing member takes over.
    master_ = 0;
    // With members 2, 5 and 7 and master 5 leaving, 2 takes over.
    for (const auto& m : members_)
      if (master_ == 0 || m.actor < master_) master_ = m.actor;
  }
}

bool RelayRoom::keep(int32_t sender, FrameRef frame) {
  if (kept_.size() >= limits::kMaxCachedCallsPerRoom) return false;
  // Read the size before the move below empties frame.
  keptBytes_ += frame->size();
  kept_.push_back({sender, std::move(frame)});
  return true;
}

JoinedRoomEv RelayRoom::describeFor(int32_t actor) const {
  JoinedRoomEv ev;
  ev.name = name_;
  ev.maxPlayers = static_cast<uint8_t>(options_.maxPlayers);
  ev.isOpen = options_.isOpen;
  ev.isVisible = options_.isVisible;
  ev.customRoomProperties = options_.customRoomProperties;
  ev.localActor = actor;
  ev.masterActor = master_;
  // Dereferences each session, so members must be removed before their session is destroyed.
  for (const auto& m : members_) ev.participants.push_back({m.actor, m.session->nickname, m.session->properties});
  return ev;
}

}  // namespace relay
