#pragma once
// Watches a table's game as it is played: the autoplay log and tests listen here.
#include <array>
#include <string>
#include <vector>

namespace hearts {

struct PassRecord {
  int from, to;
  std::vector<std::string> cards;
};

class TableObserver {
 public:
  virtual ~TableObserver() = default;
  virtual void onDeal(int /*round*/, const std::vector<std::vector<std::string>>& /*hands*/) {}
  virtual void onPass(int /*round*/, int /*direction*/, const std::vector<PassRecord>&) {}
  virtual void onPlay(int /*round*/, int /*trick*/, int /*seat*/, const std::string& /*card*/) {}
  virtual void onTrick(int /*round*/, int /*trick*/, int /*winner*/, int /*points*/) {}
  // A seat's turn has begun on this device (its timer runs from now).
  virtual void onTurn(int /*round*/, int /*trick*/, int /*seat*/) {}
  virtual void onRound(int /*round*/, const std::vector<int>& /*points*/, const std::vector<int>& /*totals*/,
                       int /*moon*/) {}
  virtual void onGame(int /*rounds*/, const std::vector<int>& /*totals*/, const std::vector<int>& /*winners*/) {}
  // A notice that ends or interrupts an online table, by its localisation keys.
  virtual void onNotice(const std::string& /*title*/, const std::string& /*body*/) {}
  // A private table this device opened, with the code its friends type.
  virtual void onRoomCode(const std::string& /*code*/) {}
  // This device entered a room as this actor (the master when `master`), before the table starts.
  virtual void onRoomJoined(const std::string& /*room*/, int /*actor*/, bool /*master*/) {}
  // The room this device tried to open was refused (its code is taken); the table goes on waiting.
  virtual void onRoomRefused(const std::string& /*reason*/) {}
  // The computer plays this seat from now on (its player left the table).
  virtual void onTakeover(int /*seat*/, int /*actor*/) {}
  // A toast the table showed: its localisation key, and its text as it reads.
  virtual void onToast(const std::string& /*key*/, const std::string& /*text*/) {}
  // Another device (or this one) became the table's master during the game.
  virtual void onMasterChanged(int /*actor*/) {}
  // The app left (true) or re-entered (false) the foreground at an online table.
  virtual void onBackground(bool /*paused*/) {}
  // The master's answer to this device's question after the background: the seat whose turn runs
  // (or -1 for the pass) and its seconds left.
  virtual void onRemainingTime(int /*seat*/, float /*seconds*/) {}
  // The player leaves the table on purpose (the HUD's quit).
  virtual void onLeaveTable() {}
  // The countdown to the next round has started, after this round, with this many seconds.
  virtual void onCountdown(int /*round*/, int /*seconds*/) {}
  // A step of a rematch at a private table: "asked" (this device asks), "question" (this device is
  // asked by `actor`, whose name is `detail`), "accepted" and "declined" (the answer of `actor`),
  // "started" (the rematch game is on), "ended" (this device leaves it: `detail` is "declined" or
  // "alone").
  virtual void onRematch(const std::string& /*event*/, int /*actor*/, const std::string& /*detail*/) {}
};

}  // namespace hearts
