#pragma once
// A seat at an online table played from the test itself, straight on the realtime client: it keeps
// its own match from the messages it hears and plays its seat honestly, as the computer would, so
// the table can finish. Once the first deal is in it also sends the other devices forged and
// malformed messages that their checks must drop without losing the game.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match/Match.h"
#include "online/RealtimeClient.h"

class ForgingPeer : public online::RealtimeListener {
 public:
  explicit ForgingPeer(int seats) : seats_(seats) {}

  // Connects with the game's version and looks for a random table of `seats`.
  bool start(uint16_t port, const std::string& gameVersion);
  void service() { client_.service(); }
  bool inRoom() const { return client_.inRoom(); }
  bool gameOver() const { return match_ && match_->isGameOver(); }
  int forgeries() const { return forgeries_; }
  // The totals by actor number once the game is over.
  std::vector<std::pair<int, int>> totals() const;
  // What went wrong on this side (a message it could not follow), for the test's report.
  const std::vector<std::string>& problems() const { return problems_; }

  void onJoinedLobby() override;
  void onJoinRandomFailed(online::FailCode) override;
  void onCall(const online::RealtimeCall& call) override;

 private:
  void seat();
  void deal(const online::RealtimeCall& call);
  void passOwn();
  void forge();
  void play();
  void send(const std::string& name, online::CallTarget target, std::vector<online::Value> args);
  int me() const { return client_.localActor(); }
  int mySeat() const { return match_->seatOf(me()); }

  int seats_;
  online::RealtimeClient client_{this};
  std::unique_ptr<match::Match> match_;
  bool forged_ = false;
  int forgeries_ = 0;
  std::vector<std::string> problems_;
};
