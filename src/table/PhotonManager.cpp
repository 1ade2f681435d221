#include "PhotonManager.h"

namespace hearts {

engine::Event<int>& PhotonManager::onPhotonNewGameEvent() {
  static engine::Event<int> e;
  return e;
}

void PhotonManager::onPassCards(int from, int to, const std::vector<std::string>& codes) {
  // Without a connection the record goes straight back to this table.
  if (!isConnected() && mGameComp) mGameComp->onPassNotification(from, to, codes);
}

void PhotonManager::onFindNonPassPlayers() {
  if (isConnected() && isMasterClient() && mGameComp) mGameComp->findNonPassPlayers();
}

void PhotonManager::startNewGameNotice() {
  cancelInvoke("countdown");
  countdownStep();
}

void PhotonManager::stopNewGameNotice() { cancelInvoke("countdown"); }

void PhotonManager::countdownStep() {
  if (mGameComp && mGameComp->isHeld()) {
    invoke("countdown", 1.0, [this] { countdownStep(); });
    return;
  }
  if (mNewGameTimer > 0) {
    onPhotonNewGameEvent().raise(mNewGameTimer);
    --mNewGameTimer;
    setBackgroundTimeout(mNewGameTimer);
    invoke("countdown", 1.0, [this] { countdownStep(); });
    return;
  }
  if (isConnected() && !mIsPlayingWithAi) return;  // online: the master deals the next round
  mIsWaitingforNewMatch = false;
  mIsPlayingWithAi = true;
  mNewGameTimer = NEW_MATCH_INTERVAL;
  if (mGameComp) mGameComp->startNextRound();
}

}  // namespace hearts
