#pragma once
// The table's online controller. Without a connection (every offline table) it behaves as the
// offline table needs: this device is the master, a pass goes straight back to the table, and
// the next-round countdown runs locally. The online behaviour comes with the realtime client.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace hearts {

// What the online controller calls on its table.
class PhotonTable {
 public:
  virtual ~PhotonTable() = default;
  virtual void onPassNotification(int from, int to, const std::vector<std::string>& codes) = 0;
  virtual void findNonPassPlayers() = 0;
  virtual void startNextRound() = 0;
  // Offline, the pause screen or the quit question holds the table: its countdown waits too.
  virtual bool isHeld() const = 0;
};

class PhotonManager : public engine::Component {
 public:
  PhotonManager() { skipUpdates(); }
  static constexpr int NEW_MATCH_INTERVAL = 15;

  PhotonTable* mGameComp = nullptr;
  bool mIsPlayingWithAi = false;
  bool mIsDealing = false;
  bool mIsWaitingForPassAck = false;
  bool mIsWaitingforNewMatch = false;
  bool mIsRematchRequested = false;
  bool isShowingResult = false;
  int mNewGameTimer = NEW_MATCH_INTERVAL;

  // Each countdown second, with the seconds left (the result panel shows them).
  static engine::Event<int>& onPhotonNewGameEvent();

  bool isConnected() const { return false; }
  bool isMasterClient() const { return !isConnected() || master_; }
  int masterSeat() const { return -1; }
  void init() {}
  void onPassCards(int from, int to, const std::vector<std::string>& codes);
  void onFindNonPassPlayers();
  void onDealComplete() {}
  void onCardDiscardedByPlayer(int, const std::string&, bool) {}
  void ackCardDropOver(int) {}
  void ackTrickTaken(int) {}
  void setBackgroundTimeout(double) {}
  void disconnect() {}
  // The next-round countdown: 15 steps of a second, then the next round.
  void startNewGameNotice();
  void stopNewGameNotice();

 private:
  void countdownStep();
  bool master_ = true;
};

}  // namespace hearts
