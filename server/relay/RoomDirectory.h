#pragma once
// What every host of the service must agree on: the room names of each lobby, the rooms random
// matchmaking may pick from, and which host (node) owns each room and where that node is reached.
// A room's traffic never crosses hosts; a client that asks one host for a room another owns is
// sent there. Room operations are rare next to calls, so each one may take a lock or a round trip.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "online/RealtimeMessages.h"

namespace relay {

struct NodeAddress {
  std::string host;
  uint16_t port = 0;
};

// What the directory knows of a room: enough for random matchmaking, nothing of its traffic.
struct RoomListing {
  online::RoomOptions options;
  int players = 0;
};

// Whether a node holding `asked` rooms keeps a new one rather than send it to a node that holds
// `fewest`: a little over the fewest is close enough, so that clients spread over the hosts, each
// creating at its own pace, are not moved for a room or two.
inline bool keepsNewRoom(size_t asked, size_t fewest) { return asked <= fewest + fewest / 8; }

// Whether a room with these options and players matches a random join's request.
bool listingMatches(const RoomListing& room, const online::Properties& expected, int maxPlayers);

class RoomDirectory {
 public:
  using Clock = std::chrono::steady_clock;

  struct Claim {
    enum class Kind { Granted, Taken, Elsewhere } kind = Kind::Taken;
    int node = -1;             // Elsewhere: where the room is to be made
    uint32_t reservation = 0;  // Elsewhere: the hold on the name until the creator gets there
  };
  struct Location {
    int node = -1;  // -1: no such room
    std::string name;
  };

  virtual ~RoomDirectory() = default;
  virtual int nodes() const = 0;
  virtual NodeAddress address(int node) const = 0;
  // A create of `name` asked of `node`: granted there (the name is now that node's room), taken, or
  // to be made on a less loaded node, which holds the name for the creator for a few seconds.
  // `reservation` is the hold a create that was sent on brings with it (0: none).
  virtual Claim claim(const std::string& lobby, const std::string& name, int node, uint32_t reservation,
                      const online::RoomOptions& options) = 0;
  // The node that owns a room by that name (a held name is no room yet).
  virtual Location find(const std::string& lobby, const std::string& name) = 0;
  // The oldest room of the lobby that matches, on any node.
  virtual Location match(const std::string& lobby, const online::Properties& expected, int maxPlayers) = 0;
  // The owner's word on what matchmaking sees of its room; a closed room gives its name back.
  virtual void update(const std::string& lobby, const std::string& name, const RoomListing& listing) = 0;
  virtual void close(const std::string& lobby, const std::string& name) = 0;
  // Called by every host now and then, for a directory that must show it is alive.
  virtual void tick() {}
};

// The directory of one process: its hosts are threads sharing it under one lock.
class LocalRoomDirectory : public RoomDirectory {
 public:
  LocalRoomDirectory(std::vector<NodeAddress> nodes, std::chrono::milliseconds holdFor);
  LocalRoomDirectory(const LocalRoomDirectory&) = delete;
  LocalRoomDirectory& operator=(const LocalRoomDirectory&) = delete;

  int nodes() const override { return static_cast<int>(nodes_.size()); }
  NodeAddress address(int node) const override;
  Claim claim(const std::string& lobby, const std::string& name, int node, uint32_t reservation,
              const online::RoomOptions& options) override;
  Location find(const std::string& lobby, const std::string& name) override;
  Location match(const std::string& lobby, const online::Properties& expected, int maxPlayers) override;
  void update(const std::string& lobby, const std::string& name, const RoomListing& listing) override;
  void close(const std::string& lobby, const std::string& name) override;

 private:
  struct Entry {
    int node = 0;
    uint64_t order = 0;  // creation order, for the oldest match first
    RoomListing listing;
    uint32_t reservation = 0;  // non-zero while the name is only held
    Clock::time_point heldUntil{};
  };
  struct Hold {
    Clock::time_point until;
    std::string lobby, name;
    uint32_t reservation;
  };
  // Gives back the names whose creator never arrived.
  void expireHolds(Clock::time_point now);
  void erase(std::map<std::string, std::map<std::string, Entry>>::iterator lobby,
             std::map<std::string, Entry>::iterator room);

  std::vector<NodeAddress> nodes_;
  std::chrono::milliseconds holdFor_;
  std::mutex mutex_;
  std::map<std::string, std::map<std::string, Entry>> lobbies_;
  std::vector<size_t> roomsOn_;  // per node, held names included
  std::deque<Hold> holds_;       // in expiry order
  uint64_t nextOrder_ = 1;
  std::mt19937 holdNumbers_;
};

}  // namespace relay
