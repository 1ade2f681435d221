// The ways an autoplay device leaves or goes away from its online table, and their log lines.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Autoplay.h"
#include "engine/App.h"
#include "engine/Scheduler.h"
#include "table/GameScene.h"
#include "table/SeatDriver.h"

namespace hearts {

using json = nlohmann::ordered_json;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A whole number of trick, or -1 (with a word on stderr) for anything else.
int trickNumber(const std::string& text, const char* what) {
  if (text.empty()) return -1;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || n < 1 || n > 13) {
    std::fprintf(stderr, "hearts: %s: no trick number in \"%s\"; ignored\n", what, text.c_str());
    return -1;
  }
  return static_cast<int>(n);
}

}  // namespace

Autoplay::AwayPlan Autoplay::readAwayPlan() {
  AwayPlan plan;
  const std::string idle = env("HEARTS_AUTOPLAY_IDLE");
  if (idle == "1") plan.idle = AwayPlan::Idle::Always;
  if (idle == "play") plan.idle = AwayPlan::Idle::Play;
  const std::string pause = env("HEARTS_AUTOPLAY_PAUSE");
  if (const size_t colon = pause.find(':'); colon != std::string::npos) {
    const int trick = trickNumber(pause.substr(0, colon), "HEARTS_AUTOPLAY_PAUSE");
    char* end = nullptr;
    const std::string secs = pause.substr(colon + 1);
    const double seconds = std::strtod(secs.c_str(), &end);
    if (trick > 0 && !secs.empty() && *end == '\0' && seconds > 0 && seconds < 3600) {
      plan.pauseTrick = trick;
      plan.pauseSeconds = seconds;
    } else {
      std::fprintf(stderr, "hearts: HEARTS_AUTOPLAY_PAUSE wants TRICK:SECONDS, not \"%s\"; ignored\n", pause.c_str());
    }
  } else if (!pause.empty()) {
    std::fprintf(stderr, "hearts: HEARTS_AUTOPLAY_PAUSE wants TRICK:SECONDS, not \"%s\"; ignored\n", pause.c_str());
  }
  plan.quitTrick = trickNumber(env("HEARTS_AUTOPLAY_QUIT"), "HEARTS_AUTOPLAY_QUIT");
  // A lossy network's handshakes can take longer than a random room's 20 game seconds (two real
  // seconds at ten times speed): its tests give the room longer to fill.
  if (const std::string wait = env("HEARTS_AUTOPLAY_ROOM_WAIT"); !wait.empty()) {
    char* end = nullptr;
    const long seconds = std::strtol(wait.c_str(), &end, 10);
    if (*end == '\0' && seconds >= 1 && seconds <= 3600)
      PhotonManager::roomWaitSeconds = static_cast<int>(seconds);
    else
      std::fprintf(stderr, "hearts: HEARTS_AUTOPLAY_ROOM_WAIT wants game seconds from 1 to 3600, not \"%s\"; ignored\n",
                   wait.c_str());
  }
  return plan;
}

void Autoplay::goAway(int round, int trick, int seat) {
  // Against computer seats only (the room never filled) there is no table to go away from.
  if (!table_ || round != 1 || (table_->mPhotonMgr && table_->mPhotonMgr->mIsPlayingWithAi)) return;
  if (away_.idle == AwayPlan::Idle::Play && seat == 0 && table_->driverKind(0) != SeatDriver::Kind::Local)
    table_->setDriver(0, SeatDriver::local());  // it passed; from now on nobody plays here
  if (seat == 0 && trick == away_.pauseTrick && !pausedOnce_) {
    pausedOnce_ = true;
    const double seconds = away_.pauseSeconds;
    // A frame later, once the turn's timer runs, as a player would switch away in the middle of it.
    engine::Scheduler::instance().invoke(this, life_, "suspend", 0.05, [seconds] {
      if (auto* app = engine::App::current()) app->suspendFor(seconds);
    });
  }
  if (trick == away_.quitTrick && !leftOnce_) {
    leftOnce_ = true;
    GameScene* table = table_;
    engine::Scheduler::instance().invoke(this, life_, "leave", 0.05,
                                         [this, table] { table->leaveTable([this] { quitSoon(0); }); });
  }
}

void Autoplay::onTakeover(int seat, int actor) {
  write(
      json{{"type", "takeover"}, {"game", finished_ + 1}, {"seat", seat}, {"actor", actor}, {"t", steadyMs()}}.dump());
}

void Autoplay::onToast(const std::string& key, const std::string& text) {
  write(json{{"type", "toast"}, {"game", finished_ + 1}, {"key", key}, {"text", text}}.dump());
}

void Autoplay::onMasterChanged(int actor) {
  write(json{{"type", "master"}, {"game", finished_ + 1}, {"actor", actor}, {"t", steadyMs()}}.dump());
}

void Autoplay::onBackground(bool paused) {
  write(json{{"type", "background"}, {"game", finished_ + 1}, {"paused", paused}}.dump());
}

void Autoplay::onRemainingTime(int seat, float seconds) {
  write(json{{"type", "remaining"}, {"game", finished_ + 1}, {"seat", seat}, {"seconds", seconds}}.dump());
}

void Autoplay::onLeaveTable() { write(json{{"type", "leave"}, {"game", finished_ + 1}, {"t", steadyMs()}}.dump()); }

}  // namespace hearts
