#pragma once
// One load process: `bots` clients of hearts-relay on one ENet host, four to a room. Each bot plays
// a card to the others every 100 ms; every receiver acknowledges each card to all, as the game's
// devices do; every delivery's send-to-delivery time goes into the histogram.
#include <cstdint>
#include <string>
#include <vector>

#include "LatencyHistogram.h"
#include "online/EnetLibrary.h"

struct _ENetHost;
struct _ENetPeer;

class LoadWorker {
 public:
  LoadWorker(int index, int bots, uint16_t port, bool acks);
  // Bots sent on to another host for their room (they follow, as the game's client does).
  uint64_t redirects() const { return redirects_; }
  ~LoadWorker();
  // Connects every bot and fills the rooms; false when that did not happen in time.
  bool setUp(double timeoutSeconds);
  // Plays for `warmup` seconds unmeasured, then `seconds` measured.
  void play(double warmup, double seconds);
  const LatencyHistogram& histogram() const { return histogram_; }
  uint64_t sent() const { return sent_; }
  uint64_t received() const { return received_; }
  uint64_t disconnects() const { return disconnects_; }

 private:
  struct Bot {
    _ENetPeer* peer = nullptr;
    int state = 0;  // 0 connecting, 1 hello sent, 2 in lobby, 3 joining, 4 in room
    int32_t actor = 0;
    int members = 0;
    int64_t nextSendUs = 0;
    uint32_t reservation = 0;  // the hold on its room's name a creator sent elsewhere brings along
  };

  void pump(int timeoutMs, bool measuring);
  void onFrame(Bot& bot, const uint8_t* data, size_t size, bool measuring);
  void send(Bot& bot, const std::vector<uint8_t>& frame);
  void createRoom(Bot& bot, size_t index);
  // Moves the bot to the host that owns its room; it repeats its room operation there.
  void follow(Bot& bot, size_t index, const uint8_t* data, size_t size);
  std::string roomName(size_t bot) const;

  online::EnetLibrary enet_;
  int index_;
  uint16_t port_;
  bool acks_;
  _ENetHost* host_ = nullptr;
  std::vector<Bot> bots_;
  LatencyHistogram histogram_;
  uint64_t sent_ = 0;
  uint64_t received_ = 0;
  uint64_t disconnects_ = 0;
  uint64_t redirects_ = 0;
};

int64_t monotonicUs();
