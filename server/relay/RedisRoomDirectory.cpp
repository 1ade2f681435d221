/*
 * Shares the list of rooms between relay processes through Redis. Per lobby, one hash holds an
 * entry for each name and another its options, while each local node keeps an expiring key with
 * its room count. A room starts with claim, which picks a node and takes the name in one atomic
 * script; find and match then read the hashes, and update and close change them. One mutex guards
 * the connection, the known nodes and the local counts, so methods ending in Locked need it held.
 * connect must come first, and tick must be called often enough to keep the presence keys alive.
 */
#include "server/relay/RedisRoomDirectory.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdlib>

namespace relay {
namespace {

using namespace online;

const std::string kPrefix = "hearts-relay:";
constexpr auto kAnnounceEvery = std::chrono::seconds(1);
// Three times the announce interval, so one late or failed renewal does not make a node look gone.
constexpr int kPresenceMs = 3000;  // a node that has not renewed its presence this long is gone

std::string lobbyKey(const std::string& lobby, const char* part) { return kPrefix + "lobby:" + lobby + ":" + part; }

// Wall time, because the end of a hold written by one process is compared with the clock of
// another; a steady clock means nothing outside its own machine. The machines' clocks therefore
// have to agree closely compared with the hold time.
int64_t wallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A room's entry: "node|order|players|reservation|held-until-ms"; reservation 0 for a room.
struct Meta {
  std::string node;
  // Drawn from one counter shared by all lobbies when a room is granted; lower means older.
  long long order = 0;
  int players = 0;
  unsigned long reservation = 0;
  long long heldUntil = 0;
};

bool parseMeta(const std::string& text, Meta& m) {
  size_t cut[4];
  size_t from = 0;
  for (size_t& c : cut) {
    c = text.find('|', from);
    if (c == std::string::npos) return false;
    from = c + 1;
  }
  m.node = text.substr(0, cut[0]);
  m.order = std::atoll(text.c_str() + cut[0] + 1);
  m.players = std::atoi(text.c_str() + cut[1] + 1);
  m.reservation = std::strtoul(text.c_str() + cut[2] + 1, nullptr, 10);
  m.heldUntil = std::atoll(text.c_str() + cut[3] + 1);
  return true;
}

// A room's options travel as the create that would make them.
std::string optionsBlob(const RoomOptions& options) {
  // The name is only a filler: readOptions takes nothing but the options from the decoded
  // operation.
  const auto frame = encode(CreateRoomOp{"room", options, {}});
  return std::string(frame.begin(), frame.end());
}

bool readOptions(const std::string& blob, RoomOptions& options) {
  CreateRoomOp op;
  if (!decode(reinterpret_cast<const uint8_t*>(blob.data()), blob.size(), op)) return false;
  options = std::move(op.options);
  return true;
}

// Claims a name atomically. KEYS: meta, options, order counter. ARGV: name, asking node,
// reservation brought, now (ms), target node, new hold, hold's end (ms), options, presence prefix.
const char* kClaimScript = R"(
local cur = redis.call('HGET', KEYS[1], ARGV[1])
if cur then
  local node, res, untilMs = string.match(cur, '^(.-)|%d+|%d+|(%d+)|(%d+)$')
  -- A room whose node's presence ran out died with its process: its name is free again.
  if res == '0' and redis.call('EXISTS', ARGV[9] .. node) == 1 then return {'taken'} end
  if res ~= '0' and tonumber(untilMs) > tonumber(ARGV[4]) then
    if res == ARGV[3] and node == ARGV[2] then
      local order = redis.call('INCR', KEYS[3])
      redis.call('HSET', KEYS[1], ARGV[1], node .. '|' .. order .. '|0|0|0')
      redis.call('HSET', KEYS[2], ARGV[1], ARGV[8])
      return {'granted', node}
    end
    return {'taken'}
  end
end
if ARGV[5] == ARGV[2] then
  local order = redis.call('INCR', KEYS[3])
  redis.call('HSET', KEYS[1], ARGV[1], ARGV[2] .. '|' .. order .. '|0|0|0')
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[8])
  return {'granted', ARGV[2]}
end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[5] .. '|0|0|' .. ARGV[6] .. '|' .. ARGV[7])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[8])
return {'elsewhere', ARGV[5], ARGV[6]}
)";

// A null, nil or otherwise typed reply gives an empty string. The length comes from the reply, so
// option blobs with zero bytes in them stay whole.
std::string text(const redisReply* r) {
  return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len) : "";
}

// A room's entry (not a name held for a creator on the way) from the HGET of its lobby's meta;
// takes the reply, which may be null when Redis did not answer.
bool roomMeta(redisReply* r, Meta& m) {
  const bool found = r && r->type == REDIS_REPLY_STRING && parseMeta(text(r), m) && m.reservation == 0;
  if (r) freeReplyObject(r);
  return found;
}

}  // namespace

// The local nodes take the first indexes, and roomsOn_ has one count for each of them. known_
// grows later as remote nodes turn up but roomsOn_ does not, so an index below roomsOn_.size()
// means a node of this process.
RedisRoomDirectory::RedisRoomDirectory(std::string host, uint16_t port, std::vector<NodeAddress> local,
                                       std::chrono::milliseconds holdFor)
    : host_(std::move(host)),
      port_(port),
      holdFor_(holdFor),
      known_(std::move(local)),
      roomsOn_(known_.size(), 0),
      holdNumbers_(std::random_device{}()) {
  for (size_t i = 0; i < known_.size(); ++i) index_[nodeKey(static_cast<int>(i))] = static_cast<int>(i);
}

RedisRoomDirectory::~RedisRoomDirectory() {
  if (redis_) redisFree(redis_);
}

bool RedisRoomDirectory::connect(std::string& error) {
  std::lock_guard lock(mutex_);
  const timeval timeout{2, 0};
  redis_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!redis_ || redis_->err) {
    error = "cannot reach Redis at " + host_ + ":" + std::to_string(port_) +
            (redis_ ? ": " + std::string(redis_->errstr) : "");
    return false;
  }
  // The same two seconds bound each later wait for Redis, which happens with mutex_ held.
  redisSetTimeout(redis_, timeout);
  redisReply* pong = command({"PING"});
  const bool ok = text(pong) == "PONG";
  if (pong) freeReplyObject(pong);
  if (!ok) {
    error = "Redis at " + host_ + ":" + std::to_string(port_) + " does not answer PING";
    return false;
  }
  // Announced now, so other processes can place rooms here before the first tick.
  announceLocked();
  return true;
}

std::string RedisRoomDirectory::nodeKey(int node) const {
  const NodeAddress& a = known_[static_cast<size_t>(node)];
  return a.host + ":" + std::to_string(a.port);
}

// Null covers a missing connection, a failed reconnect, a call that broke and an error reply
// alike. Any other reply belongs to the caller, who must free it. Arguments go with their lengths,
// so binary options pass unharmed.
redisReply* RedisRoomDirectory::command(const std::vector<std::string>& args) {
  if (!redis_) return nullptr;
  // A connection that broke is tried again once per command, so a Redis restart heals by itself.
  if (redis_->err && redisReconnect(redis_) != REDIS_OK) return nullptr;
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  auto* reply =
      static_cast<redisReply*>(redisCommandArgv(redis_, static_cast<int>(args.size()), argv.data(), lengths.data()));
  if (reply && reply->type == REDIS_REPLY_ERROR) {
    freeReplyObject(reply);
    return nullptr;
  }
  return reply;
}

void RedisRoomDirectory::announceLocked() {
  lastAnnounce_ = std::chrono::steady_clock::now();
  for (size_t i = 0; i < roomsOn_.size(); ++i) {
    const std::string id = nodeKey(static_cast<int>(i));
    if (redisReply* r =
            command({"SET", kPrefix + "node:" + id, std::to_string(roomsOn_[i]), "PX", std::to_string(kPresenceMs)}))
      freeReplyObject(r);
    // Repeated every time because the set itself never expires: a process that found this node's
    // presence lapsed has removed it, and this puts it back.
    if (redisReply* r = command({"SADD", kPrefix + "nodes", id})) freeReplyObject(r);
  }
}

void RedisRoomDirectory::tick() {
  std::lock_guard lock(mutex_);
  if (std::chrono::steady_clock::now() - lastAnnounce_ >= kAnnounceEvery) announceLocked();
}

std::vector<std::pair<std::string, long long>> RedisRoomDirectory::liveNodesLocked() {
  std::vector<std::pair<std::string, long long>> live;
  // Local nodes come from memory and go first, so the list is never without them, even when Redis
  // does not answer.
  for (size_t i = 0; i < roomsOn_.size(); ++i) live.emplace_back(nodeKey(static_cast<int>(i)), roomsOn_[i]);
  redisReply* members = command({"SMEMBERS", kPrefix + "nodes"});
  if (!members || members->type != REDIS_REPLY_ARRAY) {
    if (members) freeReplyObject(members);
    return live;
  }
  std::vector<std::string> others;
  for (size_t i = 0; i < members->elements; ++i) {
    const std::string id = text(members->element[i]);
    auto known = index_.find(id);
    // index_ also holds remote nodes met earlier, so being in it is not enough to be skipped; only
    // those with a local count are already listed.
    if (known == index_.end() || known->second >= static_cast<int>(roomsOn_.size())) others.push_back(id);
  }
  freeReplyObject(members);
  // Redis returns set members in no fixed order; sorting makes claim settle equal loads the same
  // way each time.
  std::sort(others.begin(), others.end());
  for (const auto& id : others) {
    redisReply* load = command({"GET", kPrefix + "node:" + id});
    // Only a nil reply proves the presence key expired. A node whose count could not be read is
    // left out this time but stays in the set.
    if (load && load->type == REDIS_REPLY_STRING) {
      live.emplace_back(id, std::atoll(text(load).c_str()));
    } else if (load && load->type == REDIS_REPLY_NIL) {
      // Its presence ran out: the process is gone.
      if (redisReply* r = command({"SREM", kPrefix + "nodes", id})) freeReplyObject(r);
    }
    if (load) freeReplyObject(load);
  }
  return live;
}

// Gives a "host:port" text its index, adding the node when it is new. Entries are never removed,
// so an index handed out stays valid. The split is at the last colon, which leaves colons inside
// the host alone; a missing or impossible port gives -1.
int RedisRoomDirectory::indexOfLocked(const std::string& node) {
  auto it = index_.find(node);
  if (it != index_.end()) return it->second;
  const size_t colon = node.rfind(':');
  if (colon == std::string::npos) return -1;
  const int port = std::atoi(node.c_str() + colon + 1);
  if (port <= 0 || port > 65535) return -1;
  known_.push_back({node.substr(0, colon), static_cast<uint16_t>(port)});
  const int index = static_cast<int>(known_.size()) - 1;
  index_[node] = index;
  return index;
}

int RedisRoomDirectory::nodes() const {
  std::lock_guard lock(mutex_);
  // Several, whether this process runs one host or more: rooms may be elsewhere.
  return std::max<int>(2, static_cast<int>(known_.size()));
}

NodeAddress RedisRoomDirectory::address(int node) const {
  std::lock_guard lock(mutex_);
  // An index outside the table, such as the -1 from indexOfLocked, gives an empty address instead
  // of reading out of bounds.
  return node >= 0 && node < static_cast<int>(known_.size()) ? known_[static_cast<size_t>(node)] : NodeAddress{};
}

RoomDirectory::Claim RedisRoomDirectory::claim(const std::string& lobby, const std::string& name, int node,
                                               uint32_t reservation, const RoomOptions& options) {
  std::lock_guard lock(mutex_);
  const std::string asking = nodeKey(node);
  // The live node with the fewest rooms, unless the asking one is close enough.
  std::string target = asking;
  const long long asked = roomsOn_[static_cast<size_t>(node)];
  long long fewest = asked;
  // Strictly fewer, so ties stay with the asking node: with 5 rooms here and 5 there nothing
  // moves, with 4 there the other node becomes the target.
  for (const auto& [id, rooms] : liveNodesLocked())
    if (rooms < fewest) target = id, fewest = rooms;
  // Remote counts are parsed from text, so a negative one is raised to 0 before the cast could
  // make it huge.
  if (keepsNewRoom(static_cast<size_t>(asked), static_cast<size_t>(std::max(0LL, fewest)))) target = asking;
  // The lowest bit is set so that a hold is never 0, which marks a real room: a draw of 8 becomes
  // 9.
  const uint32_t hold = static_cast<uint32_t>(holdNumbers_()) | 1u;
  // The script looks and writes in one step, so two nodes cannot both win a name. An unexpired
  // hold yields only to the node and reservation it was made for, whatever the target is now. A
  // free name becomes a room if the target is the asking node; otherwise it is held for the target
  // until holdFor_ has passed, and the creator has to bring the hold number there.
  redisReply* r =
      command({"EVAL", kClaimScript, "3", lobbyKey(lobby, "meta"), lobbyKey(lobby, "options"), kPrefix + "order", name,
               asking, std::to_string(reservation), std::to_string(wallMs()), target, std::to_string(hold),
               std::to_string(wallMs() + holdFor_.count()), optionsBlob(options), kPrefix + "node:"});
  Claim claim;
  if (r && r->type == REDIS_REPLY_ARRAY && r->elements >= 1) {
    const std::string kind = text(r->element[0]);
    if (kind == "granted") {
      claim = {Claim::Kind::Granted, node, 0};
      ++roomsOn_[static_cast<size_t>(node)];
      // At once, so that the next placement anywhere counts this room.
      announceLocked();
    } else if (kind == "elsewhere" && r->elements == 3) {
      const int to = indexOfLocked(text(r->element[1]));
      // The hold number goes back with the node, since the claim made there must present it as its
      // reservation.
      if (to >= 0) claim = {Claim::Kind::Elsewhere, to, hold};
    }
  }
  // Without an answer from Redis the name cannot be known to be free: it counts as taken.
  if (r) freeReplyObject(r);
  return claim;
}

RoomDirectory::Location RedisRoomDirectory::find(const std::string& lobby, const std::string& name) {
  std::lock_guard lock(mutex_);
  Meta m;
  // A name that is only held for a creator is not found, just like a missing one.
  if (!roomMeta(command({"HGET", lobbyKey(lobby, "meta"), name}), m)) return {};
  return {indexOfLocked(m.node), name};
}

RoomDirectory::Location RedisRoomDirectory::match(const std::string& lobby, const Properties& expected,
                                                  int maxPlayers) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> alive;
  for (const auto& [id, rooms] : liveNodesLocked()) alive.push_back(id);
  redisReply* metas = command({"HGETALL", lobbyKey(lobby, "meta")});
  // Read separately from the entries, so a room closed between the two calls can have an entry but
  // no options; the loop skips it.
  redisReply* blobs = command({"HGETALL", lobbyKey(lobby, "options")});
  std::map<std::string, std::string> options;
  if (blobs && blobs->type == REDIS_REPLY_ARRAY)
    for (size_t i = 0; i + 1 < blobs->elements; i += 2) options[text(blobs->element[i])] = text(blobs->element[i + 1]);
  Location best;
  long long bestOrder = 0;
  if (metas && metas->type == REDIS_REPLY_ARRAY)
    for (size_t i = 0; i + 1 < metas->elements; i += 2) {
      const std::string name = text(metas->element[i]);
      Meta m;
      RoomListing listing;
      if (!parseMeta(text(metas->element[i + 1]), m) || m.reservation != 0) continue;
      // The oldest matching room first, and never one on a node that is gone.
      if (best.node >= 0 && m.order >= bestOrder) continue;
      if (std::find(alive.begin(), alive.end(), m.node) == alive.end()) continue;
      auto blob = options.find(name);
      if (blob == options.end() || !readOptions(blob->second, listing.options)) continue;
      listing.players = m.players;
      if (!listingMatches(listing, expected, maxPlayers)) continue;
      const int index = indexOfLocked(m.node);
      if (index < 0) continue;
      best = {index, name};
      bestOrder = m.order;
    }
  if (metas) freeReplyObject(metas);
  if (blobs) freeReplyObject(blobs);
  return best;
}

void RedisRoomDirectory::update(const std::string& lobby, const std::string& name, const RoomListing& listing) {
  std::lock_guard lock(mutex_);
  // Only the owner writes its room's entry, so reading it first loses nothing.
  Meta m;
  if (!roomMeta(command({"HGET", lobbyKey(lobby, "meta"), name}), m)) return;
  // Node and order are written back as read, so a change in players does not cost the room its
  // place in match; the two zeros keep it marked as a room.
  const std::string meta = m.node + "|" + std::to_string(m.order) + "|" + std::to_string(listing.players) + "|0|0";
  if (redisReply* w = command({"HSET", lobbyKey(lobby, "meta"), name, meta})) freeReplyObject(w);
  if (redisReply* w = command({"HSET", lobbyKey(lobby, "options"), name, optionsBlob(listing.options)}))
    freeReplyObject(w);
}

void RedisRoomDirectory::close(const std::string& lobby, const std::string& name) {
  std::lock_guard lock(mutex_);
  Meta m;
  // The entry has to be read before it is deleted, as it alone tells which node's count must drop.
  // A held name is left as it is.
  if (!roomMeta(command({"HGET", lobbyKey(lobby, "meta"), name}), m)) return;
  auto local = index_.find(m.node);
  // Only this process's own counts can be lowered, and not below zero; the new count is announced
  // at once so that placements elsewhere see the free space.
  if (local != index_.end() && local->second < static_cast<int>(roomsOn_.size()) &&
      roomsOn_[static_cast<size_t>(local->second)] > 0) {
    --roomsOn_[static_cast<size_t>(local->second)];
    announceLocked();
  }
  if (redisReply* w = command({"HDEL", lobbyKey(lobby, "meta"), name})) freeReplyObject(w);
  if (redisReply* w = command({"HDEL", lobbyKey(lobby, "options"), name})) freeReplyObject(w);
}

}  // namespace relay
