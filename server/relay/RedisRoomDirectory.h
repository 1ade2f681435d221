#pragma once
// The room directory of several hearts-relay processes, kept in one Redis: each process's hosts are
// nodes there, known by the address clients reach them at. Presence (each node's address and its
// rooms) lives under a short expiry that every live node renews, so a process that dies drops out
// of placement and matchmaking within seconds; its rooms' names stay taken until then.
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "server/relay/RoomDirectory.h"

struct redisContext;
struct redisReply;

namespace relay {

class RedisRoomDirectory : public RoomDirectory {
 public:
  // `local`: this process's hosts, host i as node i.
  RedisRoomDirectory(std::string host, uint16_t port, std::vector<NodeAddress> local,
                     std::chrono::milliseconds holdFor);
  ~RedisRoomDirectory() override;
  RedisRoomDirectory(const RedisRoomDirectory&) = delete;
  RedisRoomDirectory& operator=(const RedisRoomDirectory&) = delete;

  // Connects and announces this process's nodes; false with a message when Redis cannot be used.
  bool connect(std::string& error);

  int nodes() const override;
  NodeAddress address(int node) const override;
  Claim claim(const std::string& lobby, const std::string& name, int node, uint32_t reservation,
              const online::RoomOptions& options) override;
  Location find(const std::string& lobby, const std::string& name) override;
  Location match(const std::string& lobby, const online::Properties& expected, int maxPlayers) override;
  void update(const std::string& lobby, const std::string& name, const RoomListing& listing) override;
  void close(const std::string& lobby, const std::string& name) override;
  void tick() override;

 private:
  // One command; null (and the connection tried again next time) when Redis did not answer.
  redisReply* command(const std::vector<std::string>& args);
  void announceLocked();
  // The nodes alive now with their rooms, this process's own first.
  std::vector<std::pair<std::string, long long>> liveNodesLocked();
  int indexOfLocked(const std::string& node);
  std::string nodeKey(int node) const;

  std::string host_;
  uint16_t port_;
  std::chrono::milliseconds holdFor_;
  mutable std::mutex mutex_;
  redisContext* redis_ = nullptr;
  std::vector<NodeAddress> known_;  // this process's hosts first, then other nodes as they are met
  std::map<std::string, int> index_;
  std::vector<long long> roomsOn_;  // rooms (and names held) on each of this process's nodes
  std::chrono::steady_clock::time_point lastAnnounce_{};
  std::mt19937 holdNumbers_;
};

}  // namespace relay
