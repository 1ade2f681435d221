// Seats that go away from an online table: a participant who leaves (quits, times out, drops) is
// played by the master's computer from then on, a master that leaves or sleeps passes its role on,
// and a device back from the background asks the master how long its turn has left.
#include <algorithm>
#include <cmath>

#include "engine/App.h"
#include "engine/Time.h"
#include "game/GameConsts.h"
#include "table/PhotonManager.h"
#include "ui/UIServices.h"

namespace hearts {

using online::CallTarget;
using online::Value;

namespace {

bool hasPlayedToTrick(const match::Match& m, int seat) {
  const rules::Trick& trick = m.trickOnTable();
  for (int i = 0; i < trick.size(); ++i)
    if (trick.seatAt(i) == seat) return true;
  return false;
}

}  // namespace

int PhotonManager::backgroundSeats() const {
  if (!mGameComp) return 0;
  const match::Match& m = mGameComp->tableMatch();
  int away = 0;
  for (int s = 0; s < m.seatCount(); ++s)
    if (!isSeatAI(m.seat(s).id) && !mGameComp->seatActive(m.seat(s).id)) ++away;
  return away;
}

void PhotonManager::onPlayerLeftTable(int actor) {
  if (!mGameStarted || !mIsConnected || !mGameComp || actor == localActor()) return;
  if (mGameComp->tableMatch().seatOf(actor) < 0) return;  // it never sat down
  UIServices::log("PhotonManager : actor " + std::to_string(actor) + " left; the computer plays the seat");
  mGameComp->takeOverSeat(actor, false);
  // Friends are told who the computer plays for; at a table of strangers the seat just goes on.
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends && isMasterClient())
    send("onSetPlayerAsAI", CallTarget::All, {Value{static_cast<int32_t>(actor)}});
  if (isShowingResult) return;
  if (mIsWaitingforNewMatch) {
    onNextMatchParticipantLeft();
    return;
  }
  if (mIsRematchRequested) {
    if (isMasterClient()) onRematchParticipantLeft(actor);
    return;
  }
  // Before the passes are done the master's pass countdown passes for the seat.
  if (!mGameComp->passesComplete() || !isMasterClient()) return;
  if (mIsWaitingForPassAck) {
    if (mPassAck + aiSeats() >= seatCount()) {
      mIsWaitingForACK = mIsWaitingForPassAck = false;
      decideTurn();
    }
    return;
  }
  repairTrickPhase();
}

void PhotonManager::repairTrickPhase() {
  if (!mIsConnected || !mGameComp || !isMasterClient()) return;
  const match::Match& m = mGameComp->tableMatch();
  if (m.phase() != match::Phase::Play && m.phase() != match::Phase::TrickDone) return;
  const int n = seatCount(), ai = aiSeats();
  if (mIsTakingTrick) {
    // The trick is on its way to the winner's pile: the lead follows its acknowledgements.
    if (mTrickAck + ai >= n && !isInvoking("lead") && mLastTrickWinner >= 0) {
      const int lead = mLastTrickWinner;
      nextPlayer = lead;
      invoke("lead", LEAD_DELAY, [this, lead] { send("setNextLeadPlayer", CallTarget::All, {Value{int32_t(lead)}}); });
    }
    return;
  }
  if (mTurnPlayerId < 0) {
    // The deal is acknowledged, or counts as such now: the first lead, unless it is on its way.
    if (!isInvoking("lead") && mPassAck + ai >= n) decideTurn();
    return;
  }
  const int seat = m.seatOf(mTurnPlayerId);
  if (seat < 0) return;
  if (!hasPlayedToTrick(m, seat)) {
    // A turn the computer now plays, given while its device was still there (or by a master that
    // is gone): it is played here. A human seat still at the table plays its own.
    if (isSeatAI(mTurnPlayerId)) mGameComp->playForSeat(mTurnPlayerId);
    return;
  }
  if (m.phase() == match::Phase::TrickDone) {
    send(mCardDropAck + ai >= n ? "onAskPlayersToTakeTrick" : "onShowWaitingForTrick", CallTarget::All, {});
    return;
  }
  if (mCardDropAck + ai + backgroundSeats() >= n) decideTurn();
}

// --- the background

void PhotonManager::onApplicationPause(bool paused) {
  if (!client_) return;
  if (!paused) client_->onApplicationPause(false);
  if (mIsConnected && !mIsPlayingWithAi && mGameComp) {
    if (isShowingResult) {
      // The countdown to the next round goes on while the app is away.
      if (paused) {
        timeBeforePause = engine::Time::realNow();
        setBackgroundTimeout(mNewGameTimer);
      } else {
        mNewGameTimer -= static_cast<int>(std::floor(engine::Time::realNow() - timeBeforePause));
        if (mNewGameTimer <= 0) {
          // Away past the next round: this device has lost its seat, as a dropped connection does.
          stopNewGameNotice();
          client_->disconnect();
          return;
        }
      }
    }
    mGameComp->onBackground(paused);
  }
  if (paused) client_->onApplicationPause(true);
}

void PhotonManager::onPlayerPause(int playerID, bool isPaused) {
  if (!mIsConnected || !client_) return;
  send("onOtherPlayerPaused", CallTarget::Others, {Value{static_cast<int32_t>(playerID)}, Value{isPaused}});
  mGameComp->setSeatActive(playerID, !isPaused);
  if (isPaused && isMasterClient() && client_->playerCount() > 1) handMasterToActiveSeat();
  // Out before the app sleeps.
  client_->flush();
}

void PhotonManager::handMasterToActiveSeat() {
  const match::Match& m = mGameComp->tableMatch();
  for (int s = 1; s < m.seatCount(); ++s) {
    const int id = m.seat(s).id;
    if (isSeatAI(id) || !mGameComp->seatActive(id)) continue;
    if (!client_->room() || !client_->room()->find(id)) continue;
    client_->setMasterClient(id);
    return;
  }
  switchMaster();
}

void PhotonManager::onOtherPlayerPaused(int playerID, bool isPaused) {
  if (!mGameComp || !seated(playerID)) return;
  mGameComp->setSeatActive(playerID, !isPaused);
  // A device that went away may have been the last one a turn waited for.
  if (isPaused) repairTrickPhase();
  if (!isPaused && isMasterClient() && mIsRematchRequested)
    invoke("rematchRetry", 2.0, [this] { tryStartingReMatch(); });
}

// --- remaining time

void PhotonManager::askRemTimeFromMaster(int playerID) {
  send("getRemainingTime", CallTarget::MasterClient, {Value{static_cast<int32_t>(playerID)}});
}

void PhotonManager::askRemPASSTimeFromMaster(int playerID) {
  send("getRemainingPASSTime", CallTarget::MasterClient, {Value{static_cast<int32_t>(playerID)}});
}

void PhotonManager::answerRemainingTime(int asker) {
  if (!isMasterClient() || !seated(asker) || !mGameComp->passesComplete() || mTurnPlayerId < 0) return;
  send("onRecvRemaininTime", CallTarget::Participant,
       {Value{mGameComp->turnTimeLeft()}, Value{static_cast<int32_t>(mTurnPlayerId)}, Value{int32_t(0)}}, asker);
}

void PhotonManager::answerRemainingPassTime(int asker) {
  if (!isMasterClient() || !seated(asker)) return;
  send("onRecvRemainingPASSTime", CallTarget::Participant, {Value{static_cast<int32_t>(mGameComp->passTimeLeft())}},
       asker);
}

// --- leaving on purpose

void PhotonManager::leaveTable(std::function<void()> then) {
  mIsForceQuit = true;
  stopNewGameNotice();
  if (client_ && mIsConnected && isMasterClient() && client_->playerCount() > 1) {
    // The role goes first, so that the table is never without a master.
    switchMaster();
    client_->flush();
    invoke("leave", 1.0, [this, then] {
      disconnect();
      if (then) then();
    });
    return;
  }
  disconnect();
  if (then) then();
}

}  // namespace hearts
