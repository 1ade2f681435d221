// The table's side of seats that go away: a departed player's seat turns into a computer seat, a
// seat in the background is waited for less, and this device, back from the background, takes the
// running turn's time from the master rather than starting it afresh.
#include <algorithm>

#include "table/GameScene.h"
#include "table/Player.h"
#include "table/SeatDriver.h"
#include "table/SeatTimer.h"
#include "table/TableObserver.h"
#include "table/TableTimings.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

namespace t = timings;

void GameScene::takeOverSeat(int playerID, bool toast) {
  Player* p = playerById(playerID);
  if (!p || p->mSeatID == 0) return;
  if (driverKind(p->mSeatID) != SeatDriver::Kind::Computer) {
    setDriver(p->mSeatID, SeatDriver::computer());
    if (observer) observer->onTakeover(p->mSeatID, playerID);
  }
  if (mPhotonMgr) mPhotonMgr->setSeatAsAI(playerID);
  // Nobody is away any more at a computer seat.
  p->mIsActive = true;
  if (!toast) return;
  const std::string text = p->mName + " " + Game::GetLocTxt(LKeys::AITAKESOVER);
  DialogBox::ShowToastMessage(text, 3.0);
  if (observer) observer->onToast(toString(LKeys::AITAKESOVER), text);
}

void GameScene::onMasterChanged(int actor) {
  if (observer) observer->onMasterChanged(actor);
}

void GameScene::setSeatActive(int playerID, bool active) {
  if (Player* p = playerById(playerID)) p->mIsActive = active;
}

bool GameScene::seatActive(int playerID) const {
  const Player* p = playerById(playerID);
  return !p || p->mIsActive;
}

void GameScene::playForSeat(int playerID) {
  Player* p = playerById(playerID);
  if (!p || p->mSeatID == 0 || mMatch->turn() != p->mSeatID) return;
  playAI(p);
}

float GameScene::turnTimeLeft() const {
  const int turn = mPhotonMgr ? mPhotonMgr->turnPlayerId() : -1;
  const Player* p = playerById(turn);
  if (!p || p->mSeatID >= static_cast<int>(mTimers.size())) return SeatTimer::time;
  return mTimers[p->mSeatID]->getRemainingTime();
}

void GameScene::onBackground(bool paused) {
  if (!isOnlineTable()) return;
  if (observer) observer->onBackground(paused);
  const bool turnRunning = std::any_of(mTimers.begin(), mTimers.end(), [](SeatTimer* r) { return r->running(); });
  const bool turnStarted = mPhotonMgr->turnPlayerId() >= 0;
  if (paused) {
    mWasPaused = true;
    if (!mPhotonMgr->isShowingResult) {
      // How long the service keeps this device's seat while it is away: what is left of the step
      // that waits for it.
      double keep = -1;
      if (!turnStarted && misDealComplete)
        keep = mPassTimer;
      else if (GameConsts::PLAY_MODE == PlayMode::Online && !turnRunning && !mIsPassComplete)
        keep = std::min(mPassTimer, 10);
      else if (turnRunning)
        keep = turnTimeLeft();
      if (keep >= 0) mPhotonMgr->setBackgroundTimeout(keep);
    }
  } else if (turnRunning && !mPhotonMgr->mIsWaitingForPassAck && !mPhotonMgr->isShowingResult) {
    mPhotonMgr->setBackgroundTimeout(t::TURN_TIME);
  }
  mPhotonMgr->onPlayerPause(mPlayers[0]->mID, paused);
}

void GameScene::onRemainingTime(int curPlayerId, float seconds) {
  Player* p = playerById(curPlayerId);
  if (!p) return;
  mWasPaused = false;
  if (observer) observer->onRemainingTime(p->mSeatID, seconds);
  if (seconds <= 0) {
    // No time left for this device's own turn: it timed out while it was away.
    if (p->mSeatID == 0) onPlayTimeOut(0);
    return;
  }
  stopTimers();
  mIsTimeout = false;
  if (p->mSeatID < static_cast<int>(mTimers.size())) mTimers[p->mSeatID]->startTimer(seconds);
}

void GameScene::onRemainingPassTime(int seconds) {
  mWasPaused = false;
  mPassTimer = seconds;
  if (observer) observer->onRemainingTime(-1, static_cast<float>(seconds));
  if (mMatch->hasPassed(0)) return;
  if (seconds <= 0) {
    onPlayTimeOut(0);
    return;
  }
  startTimer(0, seconds);
}

void GameScene::leaveTable(std::function<void()> then) {
  if (observer) observer->onLeaveTable();
  stopTimers();
  if (!mPhotonMgr) {
    if (then) then();
    return;
  }
  mPhotonMgr->leaveTable(std::move(then));
}

}  // namespace hearts
