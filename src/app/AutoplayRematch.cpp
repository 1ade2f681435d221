// Autoplay at a private table after a game: the computer asks its friends for a rematch or answers
// their question the way the command line says, through the result screen's button and the
// question's own dialog, and logs each step of the handshake and each next-round countdown.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "app/Autoplay.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Scheduler.h"
#include "game/GameConsts.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "ui/DialogBox.h"

namespace hearts {

using json = nlohmann::ordered_json;

namespace {
// Game seconds, as a player would take them: a look at the results before asking, and at the
// question (once its dialog has faded in) before answering.
constexpr double kAskSeconds = 3.0;
constexpr double kAnswerSeconds = 1.5;
// Into the countdown, for its screenshot: the result panel is up and counting.
constexpr double kCountdownShotSeconds = 5.0;
}  // namespace

std::string Autoplay::rematchMode() const {
  if (!online_.rematch.empty()) return online_.rematch;
  return online_.mode == "create" ? "ask" : "accept";
}

bool Autoplay::awaitRematch() {
  if (GameConsts::PLAY_MODE != PlayMode::PlayWithFriends || !table_ || !table_->isOnlineTable()) return false;
  // Whoever does not ask waits for the question; the rematch's deal, or a notice, moves the run on.
  if (rematchMode() == "ask")
    engine::Scheduler::instance().invoke(this, table_->lifeToken(), "askRematch", kAskSeconds,
                                         [this] { table_->requestRematch(); });
  return true;
}

void Autoplay::onRematch(const std::string& event, int actor, const std::string& detail) {
  json line{{"type", "rematch"}, {"event", event}, {"game", finished_ + 1}, {"actor", actor}};
  if (event == "question") line["name"] = detail;
  if (event == "ended") line["reason"] = detail;
  if (event == "started" && table_) {
    std::vector<int> actors, computer;
    for (const Player* p : table_->mPlayers) {
      actors.push_back(p->mID);
      if (p->mSeatID != 0 && table_->driverKind(p->mSeatID) == SeatDriver::Kind::Computer) computer.push_back(p->mID);
    }
    line["actors"] = actors;
    line["computer"] = computer;
    line["gamesPlayed"] = PlayerProfile::gamesPlayed();
  }
  write(line.dump());
  if (event == "question" && table_)
    engine::Scheduler::instance().invoke(this, table_->lifeToken(), "answerRematch", kAnswerSeconds,
                                         [this] { answerRematch(); });
  if (event == "ended" && detail == "declined") {
    // Leaving the table on purpose is where this run ends, as well as it can.
    leftTable_ = true;
    quitSoon(0);
  }
}

void Autoplay::answerRematch() {
  shot("rematch-question.png");
  Dialog* dialog = DialogBox::mInst() ? DialogBox::mInst()->messageBox() : nullptr;
  if (!table_ || !table_->isShowingRmatchDlg || !dialog || !dialog->showingDialogScreen()) {
    std::fprintf(stderr, "hearts: autoplay found no rematch question to answer\n");
    return;
  }
  // The dialog's own buttons, as a player's tap would press them.
  if (rematchMode() == "decline")
    dialog->OnButtonNo();
  else
    dialog->OnButtonYes();
}

void Autoplay::onCountdown(int round, int seconds) {
  // Offline logs stay as they were; online tables wait on each other here.
  if (online_.mode.empty()) return;
  write(json{{"type", "countdown"}, {"game", finished_ + 1}, {"round", round}, {"seconds", seconds}}.dump());
  if (!shotsDir_.empty() && table_)
    engine::Scheduler::instance().invoke(this, table_->lifeToken(), "countdownShot", kCountdownShotSeconds,
                                         [this] { shot("countdown.png"); });
}

void Autoplay::shot(const std::string& name) {
  engine::App* app = engine::App::current();
  if (shotsDir_.empty() || !app || !shotsTaken_.insert(name).second) return;
  app->drawFrame();
  const std::string path = shotsDir_ + "/" + name;
  if (!app->saveScreenshot(path)) std::fprintf(stderr, "hearts: could not save the screenshot %s\n", path.c_str());
}

}  // namespace hearts
