// The master's authority at an online table. It never decides from timing: each step waits until
// every seated device has acknowledged the last one. Every device counts every acknowledgement, so
// that whichever becomes master holds the counts it needs.
#include "rules/Card.h"
#include "table/PhotonManager.h"

namespace hearts {

using online::CallTarget;
using online::Value;

void PhotonManager::dealACK(int) {
  ++mPassAck;
  if (mIsConnected) {
    mGameComp->showWaiting("");
    if (mPassAck + aiSeats() < seatCount()) return;
    mIsWaitingForACK = mIsWaitingForPassAck = false;
    if (!isMasterClient()) return;
  }
  decideTurn();
}

void PhotonManager::decideTurn() {
  mIsDealing = mIsWaitingForACK = mIsWaitingForPassAck = false;
  const match::Match& m = mGameComp->tableMatch();
  const int turn = m.turn();
  if (turn < 0) return;
  if (mTurnPlayerId < 0) {
    if (isInvoking("lead")) return;  // already on its way
    // The round's first lead: the match already names the holder of the two of clubs.
    nextPlayer = m.seat(turn).id;
    if (!mIsConnected) {
      mGameComp->setTurn(nextPlayer);
      return;
    }
    const int lead = nextPlayer;
    invoke("lead", LEAD_DELAY, [this, lead] { send("setNextLeadPlayer", CallTarget::All, {Value{int32_t(lead)}}); });
    return;
  }
  send("setNextPlayerTurn", CallTarget::All, {Value{static_cast<int32_t>(m.seat(turn).id)}});
}

void PhotonManager::onAckCardDropOver(int forPlayerID) {
  if (!mIsConnected) {
    decideTurn();
    return;
  }
  if (forPlayerID != mTurnPlayerId || mIsTakingTrick) return;  // late: the turn has moved on
  mIsWaitingForACK = mIsWaitingForTrickTakenACK = true;
  ++mCardDropAck;
  if (!isMasterClient()) return;
  // A device in the background does not hold up a turn; a trick is only taken when every device
  // has seen its last card.
  if (mCardDropAck + aiSeats() + backgroundSeats() < seatCount()) return;
  if (mGameComp->tableMatch().phase() == match::Phase::TrickDone) {
    send(mCardDropAck + aiSeats() >= seatCount() ? "onAskPlayersToTakeTrick" : "onShowWaitingForTrick", CallTarget::All,
         {});
    return;
  }
  decideTurn();
}

void PhotonManager::onAckTrickTaken(int byPlayerId) {
  if (!mIsConnected) return;
  ++mTrickAck;
  mLastTrickWinner = byPlayerId;
  if (!isMasterClient() || mTrickAck + aiSeats() < seatCount() || isInvoking("lead")) return;
  nextPlayer = byPlayerId;
  const int lead = byPlayerId;
  invoke("lead", LEAD_DELAY, [this, lead] { send("setNextLeadPlayer", CallTarget::All, {Value{int32_t(lead)}}); });
}

void PhotonManager::setNextPlayerTurn(int id) {
  mCardDropAck = 0;
  mIsDealing = mIsWaitingForPassAck = false;
  mTurnPlayerId = id;
  mGameComp->setTurn(id);
}

void PhotonManager::setNextLeadPlayer(int id) {
  mTrickAck = mCardDropAck = 0;
  mIsWaitingForTrickTakenACK = mIsTakingTrick = false;
  mTurnPlayerId = id;
  mGameComp->clearTrick();
  mGameComp->setTurn(id);
}

}  // namespace hearts
