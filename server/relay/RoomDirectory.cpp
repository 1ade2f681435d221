/*
 * Keeps, under one mutex, the room names of each lobby, and decides which node makes a new room.
 * claim() either records the room at once or records a hold with a number; a second claim() that
 * brings this number to the chosen node turns the hold into a room. Until then find(), match(),
 * update() and close() treat the name as absent. Expired holds are cleared on entry to claim(),
 * find() and match(), so no timer is needed.
 */
#include "server/relay/RoomDirectory.h"

#include <algorithm>

namespace relay {

using namespace online;

bool listingMatches(const RoomListing& room, const Properties& expected, int maxPlayers) {
  const RoomOptions& o = room.options;
  const int capacity = o.maxPlayers == 0 ? limits::kMaxPlayersPerRoom : o.maxPlayers;
  if (!o.isOpen || !o.isVisible || room.players >= capacity) return false;
  // Compares the option as set, not the capacity: a room left at 0 fails a request for
  // kMaxPlayersPerRoom, while a request of 0 takes any size.
  if (maxPlayers != 0 && o.maxPlayers != maxPlayers) return false;
  const auto& listed = o.customRoomPropertiesForLobby;
  for (const auto& [key, value] : expected) {
    // Only keys the room lists for the lobby take part in matchmaking.
    if (std::find(listed.begin(), listed.end(), key) == listed.end()) return false;
    auto it = o.customRoomProperties.find(key);
    if (it == o.customRoomProperties.end() || !(it->second == value)) return false;
  }
  return true;
}

// roomsOn_ is sized from the member nodes_, since the parameter is already moved from; nodes_ must
// stay declared before it.
LocalRoomDirectory::LocalRoomDirectory(std::vector<NodeAddress> nodes, std::chrono::milliseconds holdFor)
    : nodes_(std::move(nodes)), holdFor_(holdFor), roomsOn_(nodes_.size(), 0), holdNumbers_(std::random_device{}()) {}

NodeAddress LocalRoomDirectory::address(int node) const {
  return node >= 0 && node < nodes() ? nodes_[static_cast<size_t>(node)] : NodeAddress{};
}

RoomDirectory::Claim LocalRoomDirectory::claim(const std::string& lobby, const std::string& name, int node,
                                               uint32_t reservation, const RoomOptions& options) {
  std::lock_guard lock(mutex_);
  // Read under the lock: with one fixed holdFor_, this keeps holds_ in expiry order, which
  // expireHolds() relies on when it stops at the first live hold.
  const auto now = Clock::now();
  // Comes before the reference into lobbies_ is taken, because erasing a lobby's last name removes
  // the lobby as well.
  expireHolds(now);
  auto& rooms = lobbies_[lobby];
  auto it = rooms.find(name);
  if (it != rooms.end()) {
    Entry& e = it->second;
    // Only the creator that was sent here with the hold turns it into the room.
    if (e.reservation == 0 || e.reservation != reservation || e.node != node) return {};
    // The name is a room from here on. roomsOn_ has counted it since the hold was made, and the
    // record left in holds_ no longer matches, so its expiry does nothing.
    e.reservation = 0;
    e.order = nextOrder_++;
    e.listing = {options, 0};
    return {Claim::Kind::Granted, node, 0};
  }
  // The node with the fewest rooms, unless the asking one is close enough.
  int best = node;
  for (int n = 0; n < nodes(); ++n)
    if (roomsOn_[static_cast<size_t>(n)] < roomsOn_[static_cast<size_t>(best)]) best = n;
  // With 16 rooms as the fewest, a node holding 18 keeps the room and one holding 19 sends it on.
  // Below 8 there is no slack: 1 against 0 is sent on.
  if (keepsNewRoom(roomsOn_[static_cast<size_t>(node)], roomsOn_[static_cast<size_t>(best)])) best = node;
  Entry e;
  e.node = best;
  e.listing = {options, 0};
  ++roomsOn_[static_cast<size_t>(best)];
  if (best == node) {
    e.order = nextOrder_++;
    rooms.emplace(name, std::move(e));
    return {Claim::Kind::Granted, node, 0};
  }
  // Not guessable from the ones before it: the number is all that keeps a held name.
  e.reservation = static_cast<uint32_t>(holdNumbers_()) | 1u;
  // The low bit set above keeps the number from being 0, which marks a real room.
  const uint32_t hold = e.reservation;
  e.heldUntil = now + holdFor_;
  holds_.push_back({e.heldUntil, lobby, name, e.reservation});
  rooms.emplace(name, std::move(e));
  return {Claim::Kind::Elsewhere, best, hold};
}

RoomDirectory::Location LocalRoomDirectory::find(const std::string& lobby, const std::string& name) {
  std::lock_guard lock(mutex_);
  expireHolds(Clock::now());
  auto l = lobbies_.find(lobby);
  if (l == lobbies_.end()) return {};
  auto it = l->second.find(name);
  if (it == l->second.end() || it->second.reservation != 0) return {};
  return {it->second.node, name};
}

RoomDirectory::Location LocalRoomDirectory::match(const std::string& lobby, const Properties& expected,
                                                  int maxPlayers) {
  std::lock_guard lock(mutex_);
  expireHolds(Clock::now());
  auto l = lobbies_.find(lobby);
  if (l == lobbies_.end()) return {};
  const std::string* bestName = nullptr;
  const Entry* best = nullptr;
  for (const auto& [name, e] : l->second)
    // The oldest matching room first, so rooms fill up instead of spreading players thin.
    if (e.reservation == 0 && listingMatches(e.listing, expected, maxPlayers) && (!best || e.order < best->order)) {
      best = &e;
      bestName = &name;
    }
  if (!best) return {};
  return {best->node, *bestName};
}

void LocalRoomDirectory::update(const std::string& lobby, const std::string& name, const RoomListing& listing) {
  std::lock_guard lock(mutex_);
  auto l = lobbies_.find(lobby);
  if (l == lobbies_.end()) return;
  auto it = l->second.find(name);
  // A held name has no owner reporting on it yet, so its listing is left alone.
  if (it != l->second.end() && it->second.reservation == 0) it->second.listing = listing;
}

void LocalRoomDirectory::close(const std::string& lobby, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto l = lobbies_.find(lobby);
  if (l == lobbies_.end()) return;
  auto it = l->second.find(name);
  if (it != l->second.end() && it->second.reservation == 0) erase(l, it);
}

void LocalRoomDirectory::expireHolds(Clock::time_point now) {
  while (!holds_.empty() && holds_.front().until <= now) {
    const Hold h = std::move(holds_.front());
    holds_.pop_front();
    auto l = lobbies_.find(h.lobby);
    if (l == lobbies_.end()) continue;
    auto it = l->second.find(h.name);
    // Still the same hold: a name claimed, closed and held again meanwhile has another.
    if (it != l->second.end() && it->second.reservation == h.reservation) erase(l, it);
  }
}

void LocalRoomDirectory::erase(std::map<std::string, std::map<std::string, Entry>>::iterator lobby,
                               std::map<std::string, Entry>::iterator room) {
  // The count is taken down first, while the entry can still be read; afterwards neither iterator
  // may be used.
  --roomsOn_[static_cast<size_t>(room->second.node)];
  lobby->second.erase(room);
  if (lobby->second.empty()) lobbies_.erase(lobby);
}

}  // namespace relay
