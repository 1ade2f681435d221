// From one round to the next: the countdown on the result screen and, online, the master's deal of
// the next round to every device. Offline and in fake play the countdown's end deals here at once.
#include "table/PhotonManager.h"
#include "table/RematchTable.h"

namespace hearts {

using online::CallTarget;
using online::Value;

RematchTable* PhotonManager::rematchTable() const { return dynamic_cast<RematchTable*>(mGameComp); }

void PhotonManager::startNewGameNotice() {
  cancelInvoke("countdown");
  if (RematchTable* t = rematchTable()) t->onCountdownStarted(mNewGameTimer);
  countdownStep();
}

void PhotonManager::stopNewGameNotice() { cancelInvoke("countdown"); }

void PhotonManager::countdownStep() {
  if (mGameComp && mGameComp->isHeld()) {
    invoke("countdown", 1.0, [this] { countdownStep(); });
    return;
  }
  // The master's deck came before this device's results were over: the round is dealt already.
  if (mIsConnected && !isShowingResult) return;
  if (mNewGameTimer > 0) {
    onPhotonNewGameEvent().raise(mNewGameTimer);
    --mNewGameTimer;
    setBackgroundTimeout(mNewGameTimer);
    invoke("countdown", 1.0, [this] { countdownStep(); });
    return;
  }
  if (mIsConnected) {
    // Online the table clears and waits; the master deals the next round to every device. The timer
    // stays at 0, which tells a departure that this device's countdown is over.
    mIsWaitingforNewMatch = true;
    if (RematchTable* t = rematchTable()) t->onRematchRequested();
    invoke("startNewMatch", 1.0, [this] {
      if (mIsWaitingforNewMatch) startNewMatch();
    });
    return;
  }
  mNewGameTimer = NEW_MATCH_INTERVAL;
  mIsWaitingforNewMatch = false;
  if (mGameComp) mGameComp->startNextRound();
}

void PhotonManager::startNewMatch() {
  if (RematchTable* t = rematchTable()) {
    t->onRematchRequested();
    t->showGamePlayScreen();
  }
  isShowingResult = false;
  if (!isMasterClient()) return;
  mIsWaitingforNewMatch = false;
  mNewGameTimer = NEW_MATCH_INTERVAL;
  invoke("nextRound", 1.0, [this] { onStartNextRound(); });
}

void PhotonManager::onStartNextRound() {
  // The role may have moved on in that second; the new master opens the round instead.
  if (!mIsConnected || !isMasterClient() || !mGameComp) return;
  resetRoundCounts();
  mNewGameTimer = NEW_MATCH_INTERVAL;
  mIsRematchRequested = false;
  mIsPlayAgainSentToAll = false;
  mGameStarted = true;
  std::vector<Value> deck;
  for (const std::string& code : mGameComp->nextRoundDeck()) deck.emplace_back(code);
  send("setDeckForNextRound", CallTarget::All, std::move(deck));
}

void PhotonManager::setDeckForNextRound(const std::vector<std::string>& codes, int sender) {
  // Whatever this device was still counting down to has come.
  stopNewGameNotice();
  cancelInvoke("startNewMatch");
  resetRoundCounts();
  mIsWaitingforNewMatch = false;
  mIsRematchRequested = false;
  if (mIsConnected) {
    mIsDealing = true;
    setBackgroundTimeout(BACKGROUND_TIMEOUT);
  }
  mDealerActor = sender;
  clearRematchAnswers();
  mGameComp->dealNextRound(codes);
}

void PhotonManager::onNextMatchParticipantLeft() {
  // The one who was to deal may be the one who left: the master, if its own countdown is over,
  // deals instead.
  if (!mIsConnected || !isMasterClient() || !mIsWaitingforNewMatch || mNewGameTimer > 0) return;
  invoke("startNewMatch", 1.0, [this] {
    if (mIsWaitingforNewMatch) startNewMatch();
  });
}

}  // namespace hearts
