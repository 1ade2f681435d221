#include "Autoplay.h"

#include <nlohmann/json.hpp>

#include "engine/App.h"
#include "engine/Platform.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerProfile.h"
#include "game/GameConsts.h"
#include "table/GameScene.h"

namespace hearts {

using json = nlohmann::ordered_json;

bool Autoplay::start(int games, int players, const std::string& logPath) {
  games_ = games;
  players_ = players;
  if (!logPath.empty()) {
    log_ = std::fopen(logPath.c_str(), "w");
    if (!log_) {
      std::perror(("hearts: cannot write the log " + logPath).c_str());
      return false;
    }
  }
  // Every seat is the computer's, the local one too: it takes seat 0 over as each table is built.
  seats_ = GameScene::onSeatsBuilt().subscribe([](GameScene& table) { table.setDriver(0, SeatDriver::computer()); });
  // Offline games. Signed in (an online build), their coins, wins and XP go to the account as a
  // player's would; otherwise they stay on this device's profile and no service is asked.
  if (!PlayFabManager::instance().loggedInToCurrentSession) engine::Platform::setForceOffline(true);
  GameScene::observer = this;
  GameConsts::PLAY_MODE = PlayMode::Offline;
  GameConsts::PLAY_TYPE = PlayType::New;
  GameConsts::NUM_OF_PLAYERS = players;
  // Each game is played for the offline stake on this profile, as a player's would be.
  GameConsts::getMinimumCoinsReqToPlay(PlayMode::Offline);
  over_ = GameScene::onGameOver().subscribe([this] { nextGame(); });
  return true;
}

Autoplay::~Autoplay() {
  if (GameScene::observer == this) GameScene::observer = nullptr;
  if (log_) std::fclose(log_);
}

void Autoplay::write(const std::string& line) {
  if (!log_) return;
  std::fputs(line.c_str(), log_);
  std::fputc('\n', log_);
}

void Autoplay::onDeal(int round, const std::vector<std::vector<std::string>>& hands) {
  if (!log_) return;
  write(json{{"type", "deal"}, {"game", finished_ + 1}, {"round", round}, {"seats", hands.size()}, {"hands", hands}}
            .dump());
}

void Autoplay::onPass(int round, int direction, const std::vector<PassRecord>& passes) {
  if (!log_) return;
  json list = json::array();
  for (const auto& p : passes) list.push_back(json{{"from", p.from}, {"to", p.to}, {"cards", p.cards}});
  write(json{{"type", "pass"}, {"game", finished_ + 1}, {"round", round}, {"direction", direction}, {"passes", list}}
            .dump());
}

void Autoplay::onPlay(int round, int trick, int seat, const std::string& card) {
  if (!log_) return;
  write(json{
      {"type", "play"}, {"game", finished_ + 1}, {"round", round}, {"trick", trick}, {"seat", seat}, {"card", card}}
            .dump());
}

void Autoplay::onTrick(int round, int trick, int winner, int points) {
  if (!log_) return;
  write(json{{"type", "trick"},
             {"game", finished_ + 1},
             {"round", round},
             {"trick", trick},
             {"winner", winner},
             {"points", points}}
            .dump());
}

void Autoplay::onRound(int round, const std::vector<int>& points, const std::vector<int>& totals, int moon) {
  if (!log_) return;
  write(json{{"type", "round"},
             {"game", finished_ + 1},
             {"round", round},
             {"points", points},
             {"totals", totals},
             {"moon", moon}}
            .dump());
}

void Autoplay::onGame(int rounds, const std::vector<int>& totals, const std::vector<int>& winners) {
  if (log_) pendingGame_ = PendingGame{rounds, totals, winners};
}

void Autoplay::nextGame() {
  if (pendingGame_) {
    write(json{{"type", "game"},
               {"game", finished_ + 1},
               {"rounds", pendingGame_->rounds},
               {"totals", pendingGame_->totals},
               {"winners", pendingGame_->winners},
               {"stake", GameConsts::PLAYER_BET_AMOUNT},
               {"coins", PlayerProfile::totalCoins()}}
              .dump());
    pendingGame_.reset();
    std::fflush(log_);
  }
  ++finished_;
  if (done()) {
    // The last result screen stays up for a moment of real time (screenshots of it), then the run ends.
    std::fprintf(stderr, "hearts: autoplay finished %d games at %.1f game seconds\n", finished_, engine::Time::time());
    engine::Scheduler::instance().invoke(
        this, life_, "quit", kLastResultSeconds,
        [] {
          if (auto* app = engine::App::current()) app->requestQuit(0);
        },
        true);
    return;
  }
  // A new game reloads the table, as the result screen's new-game button does.
  engine::Scenes::load("GameScene");
}

}  // namespace hearts
