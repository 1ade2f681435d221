#include "Autoplay.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerProfile.h"
#include "game/GameConsts.h"
#include "rules/Scoring.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/hud/UIChatPopup.h"
#include "ui/UIServices.h"

namespace hearts {

using json = nlohmann::ordered_json;

namespace {

// Waits a bounded real time for the creator's room code; empty when it never came.
std::string waitForRoomCode(const std::string& file, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(file);
    std::string code;
    if (in >> code && !code.empty()) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

constexpr double kRoomFileWaitSeconds = 120;  // real seconds a joiner waits for the creator

// HEARTS_AUTOPLAY_MATCH_POINT (tests only) ends each game at a lower total, so a test plays whole
// games in little time. False with a message for a value that is no limit.
bool readMatchPoint() {
  const char* text = std::getenv("HEARTS_AUTOPLAY_MATCH_POINT");
  if (!text || !*text) return true;
  char* end = nullptr;
  const long points = std::strtol(text, &end, 10);
  if (*end || points < 1 || points > rules::MATCH_POINT) {
    std::fprintf(stderr, "hearts: HEARTS_AUTOPLAY_MATCH_POINT needs a whole number from 1 to %d, not \"%s\"\n",
                 rules::MATCH_POINT, text);
    return false;
  }
  GameConsts::MATCH_POINT = static_cast<int>(points);
  return true;
}

}  // namespace

bool Autoplay::start(int games, int players, const std::string& logPath, const AutoplayOnline& online) {
  games_ = games;
  players_ = players;
  online_ = online;
  if (!readMatchPoint()) return false;
  if (const char* shots = std::getenv("HEARTS_AUTOPLAY_SHOTS")) shotsDir_ = shots;
  if (!logPath.empty()) {
    log_ = std::fopen(logPath.c_str(), "w");
    if (!log_) {
      std::perror(("hearts: cannot write the log " + logPath).c_str());
      return false;
    }
  }
  // Every seat is the computer's, the local one too: it takes seat 0 over as each table is built.
  // An idle device at an online table leaves the local seat to a player who never plays.
  if (!online.mode.empty()) {
    away_ = readAwayPlan();
    // What the online controller says of its connection (why it was lost, who left) goes beside the
    // run's own messages, so that a table that went wrong can be read back.
    UIServices::setLogSink([](const std::string& line) {
      if (line.starts_with("PhotonManager")) std::fprintf(stderr, "hearts: %s\n", line.c_str());
    });
  }
  const bool idleSeat = away_.idle == AwayPlan::Idle::Always;
  seats_ = GameScene::onSeatsBuilt().subscribe([this, idleSeat](GameScene& table) {
    table_ = &table;
    if (!idleSeat || table.mPhotonMgr->mIsPlayingWithAi) table.setDriver(0, SeatDriver::computer());
  });
  GameScene::observer = this;
  GameConsts::PLAY_TYPE = PlayType::New;
  GameConsts::NUM_OF_PLAYERS = players;
  over_ = GameScene::onGameOver().subscribe([this] { nextGame(); });
  chat_ = UIChatPopup::onLineShown().subscribe([this](const UIChatPopup::ShownLine& l) {
    write(json{{"type", "chat"},
               {"game", finished_ + 1},
               {"sender", l.sender},
               {"name", l.name},
               {"text", l.text},
               {"own", l.own}}
              .dump());
  });
  if (online_.mode.empty()) {
    // Offline games. Signed in (an online build), their coins, wins and XP go to the account as a
    // player's would; otherwise they stay on this device's profile and no service is asked.
    if (!PlayFabManager::instance().loggedInToCurrentSession) engine::Platform::setForceOffline(true);
    GameConsts::PLAY_MODE = PlayMode::Offline;
    // Each game is played for the offline stake on this profile, as a player's would be.
    GameConsts::getMinimumCoinsReqToPlay(PlayMode::Offline);
    return true;
  }
  const bool random = online_.mode == "random";
  GameConsts::PLAY_MODE = random ? PlayMode::Online : PlayMode::PlayWithFriends;
  GameConsts::PVT_TABLE_MODE = random                     ? PvtTableMode::None
                               : online_.mode == "create" ? PvtTableMode::Create
                                                          : PvtTableMode::Join;
  GameConsts::PVT_ROOM_CODE = online_.room;
  if (online_.mode == "join" && online_.room.empty()) {
    GameConsts::PVT_ROOM_CODE = waitForRoomCode(online_.roomFile, kRoomFileWaitSeconds);
    if (GameConsts::PVT_ROOM_CODE.empty()) {
      std::fprintf(stderr, "hearts: no room code came in %s\n", online_.roomFile.c_str());
      return false;
    }
  }
  GameConsts::getMinimumCoinsReqToPlay(GameConsts::PLAY_MODE);
  frames_ = engine::App::onFrame().subscribe([this] { keepRealTime(); });
  return true;
}

void Autoplay::keepRealTime() {
  // One frame a sixtieth of a real second at most, as on a device's screen.
  const double step = 1.0 / 60, now = engine::Time::realNow();
  if (nextFrameAt_ <= 0 || nextFrameAt_ < now - step) nextFrameAt_ = now;
  nextFrameAt_ += step;
  if (nextFrameAt_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
}

std::string Autoplay::modeName() const {
  if (GameConsts::PLAY_MODE == PlayMode::Offline) return "offline";
  if (table_ && table_->mPhotonMgr && table_->mPhotonMgr->mIsPlayingWithAi) return "fake";
  return GameConsts::PLAY_MODE == PlayMode::Online ? "online" : "friends";
}

void Autoplay::onNotice(const std::string& title, const std::string& body) {
  write(json{{"type", "notice"}, {"game", finished_ + 1}, {"title", title}, {"text", body}}.dump());
  // Nobody is there to press the notice's button: the run ends where a player would go back to the menu.
  quitSoon(1);
}

void Autoplay::onRoomCode(const std::string& code) {
  write(json{{"type", "room"}, {"code", code}}.dump());
  if (online_.roomFile.empty()) return;
  // Written whole, then renamed: a joiner never reads half a code.
  const std::string part = online_.roomFile + ".part";
  {
    std::ofstream out(part);
    out << code << "\n";
  }
  std::filesystem::rename(part, online_.roomFile);
}

void Autoplay::onRoomJoined(const std::string& room, int actor, bool master) {
  write(json{{"type", "joined"}, {"room", room}, {"actor", actor}, {"master", master}}.dump());
}

void Autoplay::onRoomRefused(const std::string& reason) { write(json{{"type", "refused"}, {"reason", reason}}.dump()); }

void Autoplay::quitSoon(int status) {
  engine::Scheduler::instance().invoke(
      this, life_, "quit", kLastResultSeconds,
      [status] {
        if (auto* app = engine::App::current()) app->requestQuit(status);
      },
      true);
}

Autoplay::~Autoplay() {
  if (GameScene::observer == this) GameScene::observer = nullptr;
  if (log_) std::fclose(log_);
}

void Autoplay::write(const std::string& line) {
  if (!log_) return;
  std::fputs(line.c_str(), log_);
  std::fputc('\n', log_);
  // Whole lines reach the file as they happen: tools follow a running table's log, and a device
  // that is stopped keeps what it logged.
  std::fflush(log_);
}

void Autoplay::onDeal(int round, const std::vector<std::vector<std::string>>& hands) {
  if (!log_) return;
  std::vector<int> actors;
  if (table_)
    for (auto* p : table_->mPlayers) actors.push_back(p->mID);
  // The levels the table's computer plays at, which online is the default at every seat.
  levels_.clear();
  for (std::size_t s = 0; s < hands.size(); ++s)
    levels_.emplace_back(
        rules::difficultyName(table_ ? table_->mComputers->level(static_cast<int>(s)) : rules::Difficulty::Default));
  write(json{{"type", "deal"},
             {"game", finished_ + 1},
             {"round", round},
             {"seats", hands.size()},
             {"hands", hands},
             {"actors", actors},
             {"mode", modeName()},
             {"levels", levels_}}
            .dump());
}

void Autoplay::onPass(int round, int direction, const std::vector<PassRecord>& passes) {
  if (!log_) return;
  json list = json::array();
  for (const auto& p : passes) list.push_back(json{{"from", p.from}, {"to", p.to}, {"cards", p.cards}});
  write(json{{"type", "pass"}, {"game", finished_ + 1}, {"round", round}, {"direction", direction}, {"passes", list}}
            .dump());
}

double Autoplay::steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Autoplay::onPlay(int round, int trick, int seat, const std::string& card) {
  if (!log_) return;
  json line{{"type", "play"}, {"game", finished_ + 1}, {"round", round},
            {"trick", trick}, {"seat", seat},          {"card", card}};
  // Offline logs stay the same for the same seed; online ones say when the card landed here.
  if (!online_.mode.empty()) line["t"] = steadyMs();
  write(line.dump());
}

void Autoplay::typeChatLines() {
  chatTyped_ = true;
  engine::Node* hud = engine::Scenes::root("GameSceneHUD");
  UIChatPopup* chat = hud ? hud->getComponentInChildren<UIChatPopup>() : nullptr;
  if (!chat) {
    std::fprintf(stderr, "hearts: no chat window to type into\n");
    return;
  }
  // Through the window's own submit, as a player's typing goes.
  for (const std::string& line : chatLines_) chat->SubmitMessage(line);
}

void Autoplay::onTurn(int round, int trick, int seat) {
  if (!chatTyped_ && !chatLines_.empty()) typeChatLines();
  if (online_.mode.empty()) return;
  goAway(round, trick, seat);
  if (!log_) return;
  write(json{
      {"type", "turn"}, {"game", finished_ + 1}, {"round", round}, {"trick", trick}, {"seat", seat}, {"t", steadyMs()}}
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
  ++rounds_;
  for (std::size_t s = 0; s < points.size() && s < seatPoints_.size(); ++s) seatPoints_[s] += points[s];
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
    json line{{"type", "game"},
              {"game", finished_ + 1},
              {"rounds", pendingGame_->rounds},
              {"totals", pendingGame_->totals},
              {"winners", pendingGame_->winners},
              {"stake", GameConsts::PLAYER_BET_AMOUNT},
              {"coins", PlayerProfile::totalCoins()}};
    // Only a test's shorter game says where it ended.
    if (GameConsts::MATCH_POINT != rules::MATCH_POINT) line["matchPoint"] = GameConsts::MATCH_POINT;
    write(line.dump());
    pendingGame_.reset();
    std::fflush(log_);
  }
  ++finished_;
  if (done()) {
    writeSummary();
    // The last result screen stays up for a moment of real time (screenshots of it), then the run ends.
    std::fprintf(stderr, "hearts: autoplay finished %d games at %.1f game seconds\n", finished_, engine::Time::time());
    quitSoon(0);
    return;
  }
  // Friends at a private table play on together; elsewhere a new game reloads the table, as the
  // result screen's new-game button does.
  if (awaitRematch()) return;
  engine::Scenes::load("GameScene");
}

void Autoplay::writeSummary() {
  if (!log_) return;
  json means = json::array();
  for (std::size_t s = 0; s < levels_.size() && s < seatPoints_.size(); ++s)
    means.push_back(rounds_ == 0 ? 0.0 : static_cast<double>(seatPoints_[s]) / static_cast<double>(rounds_));
  write(json{{"type", "summary"}, {"games", finished_}, {"rounds", rounds_}, {"levels", levels_}, {"meanPoints", means}}
            .dump());
}

}  // namespace hearts
