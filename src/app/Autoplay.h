#pragma once
// Whole offline games played by the computer at every seat through the real table, with an
// optional log of one JSON object per line for every deal, pass, card, trick, round and game.
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "engine/Event.h"
#include "table/TableObserver.h"

namespace hearts {

class GameScene;

class Autoplay : public TableObserver {
 public:
  // Opens the log (nullptr path: none); false with a message when it cannot be written.
  bool start(int games, int players, const std::string& logPath);
  ~Autoplay() override;
  int gamesFinished() const { return finished_; }
  bool done() const { return finished_ >= games_; }

  void onDeal(int round, const std::vector<std::vector<std::string>>& hands) override;
  void onPass(int round, int direction, const std::vector<PassRecord>& passes) override;
  void onPlay(int round, int trick, int seat, const std::string& card) override;
  void onTrick(int round, int trick, int winner, int points) override;
  void onRound(int round, const std::vector<int>& points, const std::vector<int>& totals, int moon) override;
  void onGame(int rounds, const std::vector<int>& totals, const std::vector<int>& winners) override;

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
  FILE* log_ = nullptr;
  int games_ = 1, players_ = 4, finished_ = 0;
  engine::Event<>::Subscription over_;
  engine::Event<GameScene&>::Subscription seats_;
};

}  // namespace hearts
