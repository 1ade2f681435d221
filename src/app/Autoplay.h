#pragma once
// Whole games played by the computer at every seat through the real table, with an optional log of
// one JSON object per line for every deal, pass, card, trick, round and game. Offline the computer
// plays every seat; at an online table this process is one device, and the computer plays its own
// seat through the path a player's card takes to the network.
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "table/TableObserver.h"
#include "table/hud/UIChatPopup.h"

namespace hearts {

class GameScene;

// Which online table this device sits at; an empty mode plays offline.
struct AutoplayOnline {
  std::string mode;      // "", "random", "create", "join"
  std::string room;      // the room code to open or join
  std::string roomFile;  // create: the code is written here; join: read from here once it exists
  // At a private table, the games after the first are rematches: "ask" for them, or answer a
  // friend's question with "accept" or "decline"; empty: the creator asks, joiners accept.
  std::string rematch;
};

class Autoplay : public TableObserver {
 public:
  // Opens the log (nullptr path: none); false with a message when it cannot be written (or, joining,
  // when the room file never came).
  bool start(int games, int players, const std::string& logPath, const AutoplayOnline& online = {});
  ~Autoplay() override;
  // Typed into the table chat, in order, as the first trick starts.
  void setChatLines(std::vector<std::string> lines) { chatLines_ = std::move(lines); }
  int gamesFinished() const { return finished_; }
  // Every game played, or the device left the table on purpose (it declined a rematch).
  bool done() const { return finished_ >= games_ || leftTable_; }
  // It left its online table on purpose (HEARTS_AUTOPLAY_QUIT, or a declined rematch) before its
  // games were played.
  bool leftTable() const { return (leftOnce_ || leftTable_) && finished_ < games_; }

  void onDeal(int round, const std::vector<std::vector<std::string>>& hands) override;
  void onPass(int round, int direction, const std::vector<PassRecord>& passes) override;
  void onPlay(int round, int trick, int seat, const std::string& card) override;
  void onTrick(int round, int trick, int winner, int points) override;
  void onTurn(int round, int trick, int seat) override;
  void onRound(int round, const std::vector<int>& points, const std::vector<int>& totals, int moon) override;
  void onGame(int rounds, const std::vector<int>& totals, const std::vector<int>& winners) override;
  void onNotice(const std::string& title, const std::string& body) override;
  void onRoomCode(const std::string& code) override;
  void onRoomJoined(const std::string& room, int actor, bool master) override;
  void onRoomRefused(const std::string& reason) override;
  void onTakeover(int seat, int actor) override;
  void onToast(const std::string& key, const std::string& text) override;
  void onMasterChanged(int actor) override;
  void onBackground(bool paused) override;
  void onRemainingTime(int seat, float seconds) override;
  void onLeaveTable() override;
  void onCountdown(int round, int seconds) override;
  void onRematch(const std::string& event, int actor, const std::string& detail) override;

 private:
  void write(const std::string& line);
  // The game line waits for the pay-out, which comes just before the game-over event.
  struct PendingGame {
    int rounds;
    std::vector<int> totals, winners;
  };
  std::optional<PendingGame> pendingGame_;
  static constexpr double kLastResultSeconds = 0.5;  // real seconds
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
  void nextGame();
  void quitSoon(int status);
  // An online device keeps real time: the other devices and the relay do not run at its pace.
  void keepRealTime();
  // How this device leaves its online table or goes away from it, for the tests of those cases
  // (environment, read once): HEARTS_AUTOPLAY_IDLE=1 never passes or plays, =play passes and then
  // never plays; HEARTS_AUTOPLAY_PAUSE=TRICK:SECONDS sends the app to the background for SECONDS
  // real seconds at its own turn in trick TRICK of the first round; HEARTS_AUTOPLAY_QUIT=TRICK
  // leaves the table from the HUD when trick TRICK of the first round begins.
  struct AwayPlan {
    enum class Idle { No, Always, Play } idle = Idle::No;
    int pauseTrick = -1;
    double pauseSeconds = 0;
    int quitTrick = -1;
  };
  static AwayPlan readAwayPlan();
  // The machine's steady clock in milliseconds: the same clock in every process on one machine, so
  // the logs of one table's devices line up in time.
  static double steadyMs();
  void goAway(int round, int trick, int seat);
  AwayPlan away_;
  bool pausedOnce_ = false, leftOnce_ = false;
  std::string modeName() const;
  // --- rematches at a private table (AutoplayRematch.cpp)
  // The game is over at a private table with games to come: ask, or wait to be asked.
  bool awaitRematch();
  std::string rematchMode() const;
  void answerRematch();
  // Saves the screen as `name` in HEARTS_AUTOPLAY_SHOTS, once per name.
  void shot(const std::string& name);
  bool leftTable_ = false;
  std::string shotsDir_;
  std::set<std::string> shotsTaken_;
  FILE* log_ = nullptr;
  AutoplayOnline online_;
  GameScene* table_ = nullptr;
  double nextFrameAt_ = 0;
  engine::Event<>::Subscription frames_;
  int games_ = 1, players_ = 4, finished_ = 0;
  engine::Event<>::Subscription over_;
  engine::Event<GameScene&>::Subscription seats_;
  std::vector<std::string> chatLines_;
  bool chatTyped_ = false;
  engine::Event<const UIChatPopup::ShownLine&>::Subscription chat_;
  void typeChatLines();
  // Each seat's points over every round played, for the summary line that ends the log.
  std::array<long, 4> seatPoints_{};
  long rounds_ = 0;
  std::vector<std::string> levels_;
  void writeSummary();
};

}  // namespace hearts
