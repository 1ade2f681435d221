// Another game with the same friends at a private table. One of them asks; the master asks every
// other participant; each answer goes to every device. The master starts the game once every seat
// has answered, with the seats of those who declined played by the computer, or ends the table when
// nobody is left to play with.
#include <algorithm>
#include <variant>

#include "table/PhotonManager.h"
#include "table/RematchTable.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

using online::CallTarget;
using online::Value;

namespace {

// The decliner's answer reaches the others before it leaves.
constexpr double kLeaveAfterDecline = 0.5;
// An answer gives the others a moment to answer too before the master counts.
constexpr double kRetryAfterAnswer = 2.0;
constexpr double kRetryAfterDeparture = 1.0;

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

bool PhotonManager::onRematchCall(const online::RealtimeCall& c) {
  const std::string& n = c.name;
  auto intArg = [&c](size_t i) { return static_cast<int>(std::get<int32_t>(c.args[i])); };
  if (n == "onAcceptRematchReq") {
    onAcceptRematchReq(intArg(0));
  } else if (n == "onRequestOthersForRematch") {
    onRequestOthersForRematch(intArg(0), std::get<std::string>(c.args[1]));
  } else if (n == "onPlayAgain") {
    // Asked once per handshake: a player who has already said yes is not asked again.
    if (RematchTable* t = rematchTable(); t && !contains(mRemachAcceptedPlayers, localActor()))
      t->showFriendsChallenge(intArg(0), std::get<std::string>(c.args[1]));
  } else if (n == "onDeclineRematchReq") {
    onDeclineRematchReq(intArg(0));
  } else if (n == "onResetPassDirection") {
    onResetPassDirection();
  } else {
    return false;
  }
  return true;
}

bool PhotonManager::aloneInRoom() const { return !mIsConnected || !client_ || client_->playerCount() <= 1; }

void PhotonManager::onRematch(const std::string& playerName) {
  RematchTable* t = rematchTable();
  if (!t) return;
  mIsRematchRequested = true;
  t->resetForReMatch();
  isShowingResult = false;
  if (aloneInRoom()) {
    endRematch();
    return;
  }
  t->onRematchRequested();
  mGameComp->showWaiting(Game::GetLocTxt(LKeys::WAITFRNDRESP));
  t->onRematchEvent("asked", localActor(), playerName);
  // The one who asks has said yes to its own rematch.
  send("onAcceptRematchReq", CallTarget::All, {Value{static_cast<int32_t>(localActor())}});
  send("onRequestOthersForRematch", CallTarget::MasterClient,
       {Value{static_cast<int32_t>(localActor())}, Value{playerName}});
}

void PhotonManager::onRequestOthersForRematch(int fromPlayerId, const std::string& playerName) {
  if (!isMasterClient() || mIsPlayAgainSentToAll || !client_) return;
  mIsPlayAgainSentToAll = true;
  for (const online::ParticipantInfo& p : client_->participants())
    if (p.actor != fromPlayerId)
      send("onPlayAgain", CallTarget::Participant, {Value{static_cast<int32_t>(fromPlayerId)}, Value{playerName}},
           p.actor);
}

void PhotonManager::acceptRematchReq() {
  RematchTable* t = rematchTable();
  if (!t) return;
  isShowingResult = false;
  mIsRematchRequested = true;
  if (aloneInRoom()) {
    endRematch();
    return;
  }
  t->onRematchRequested();
  mGameComp->showWaiting(Game::GetLocTxt(LKeys::WAITFOROTHERS));
  send("onAcceptRematchReq", CallTarget::All, {Value{static_cast<int32_t>(localActor())}});
}

void PhotonManager::declineRematchReq(const std::string&, int fromPlayer, int) {
  send("onDeclineRematchReq", CallTarget::All, {Value{static_cast<int32_t>(fromPlayer)}});
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  if (client_) client_->flush();
  invoke("leaveAfterDecline", kLeaveAfterDecline, [this] {
    switchMaster();
    mIsDeclinedReMatch = true;
    if (client_) client_->flush();
    RematchTable* t = rematchTable();
    if (t) t->onRematchEvent("ended", localActor(), "declined");
    disconnect();
    if (t) t->quitToMenu();
  });
}

void PhotonManager::onAcceptRematchReq(int fromPlayerID) {
  mIsRematchRequested = true;
  if (!contains(mRemachAcceptedPlayers, fromPlayerID)) {
    mRemachAcceptedPlayers.push_back(fromPlayerID);
    ++mRematchReqAccCount;
  }
  if (RematchTable* t = rematchTable()) t->onRematchEvent("accepted", fromPlayerID, "");
  // Every device keeps the count; whichever is master when the time comes starts the game.
  invoke("tryRematch", kRetryAfterAnswer, [this] { tryStartingReMatch(); });
}

void PhotonManager::onDeclineRematchReq(int fromPlayerID) {
  mIsRematchRequested = true;
  if (!contains(mRemachDeclinedPlayers, fromPlayerID)) {
    mRemachDeclinedPlayers.push_back(fromPlayerID);
    ++mRematchReqDecCount;
  }
  setSeatAsAI(fromPlayerID);
  RematchTable* t = rematchTable();
  if (t) {
    t->setSeatAsComputer(fromPlayerID);
    t->onRematchEvent("declined", fromPlayerID, "");
  }
  // A refusal may be the last answer: the count does not wait for the decliner's departure.
  invoke("tryRematch", kRetryAfterAnswer, [this] { tryStartingReMatch(); });
}

void PhotonManager::tryStartingReMatch() {
  if (!mIsConnected || !isMasterClient() || !mGameComp) return;
  const match::Match& m = mGameComp->tableMatch();
  bool othersAllComputer = true;
  for (int s = 1; s < m.seatCount(); ++s) othersAllComputer = othersAllComputer && mAISeats.count(m.seat(s).id);
  if (othersAllComputer) {
    endRematch();
    return;
  }
  if (!mIsRematchRequested || mRematchReqAccCount + mRematchReqDecCount < seatCount()) return;
  mRematchReqAccCount = mRematchReqDecCount = 0;
  send("onResetPassDirection", CallTarget::All, {});
  startNewMatch();
  mRemachAcceptedPlayers.clear();
  mRemachDeclinedPlayers.clear();
}

void PhotonManager::onResetPassDirection() {
  isShowingResult = false;
  resetRoundCounts();
  RematchTable* t = rematchTable();
  if (!t || mRematchCounted) return;
  mRematchCounted = true;
  t->onRematchStarted();
  t->onRematchEvent("started", localActor(), "");
}

void PhotonManager::onRematchParticipantLeft(int actor) {
  if (!isMasterClient() || !mIsRematchRequested) return;
  if (contains(mRemachAcceptedPlayers, actor)) {
    if (aloneInRoom()) {
      endRematch();
      return;
    }
    if (mRematchReqAccCount + mRematchReqDecCount < seatCount()) return;
  } else if (!contains(mRemachDeclinedPlayers, actor)) {
    // Gone before answering: its seat is the computer's and plays the rematch.
    mRemachAcceptedPlayers.push_back(actor);
    ++mRematchReqAccCount;
  }
  invoke("tryRematch", kRetryAfterDeparture, [this] { tryStartingReMatch(); });
}

void PhotonManager::clearRematchAnswers() {
  mRemachAcceptedPlayers.clear();
  mRemachDeclinedPlayers.clear();
  mRematchReqAccCount = mRematchReqDecCount = 0;
  // The next rematch is counted again when it starts.
  mRematchCounted = false;
}

void PhotonManager::endRematch() {
  cancelInvoke("tryRematch");
  mIsRematchRequested = false;
  if (RematchTable* t = rematchTable()) t->onRematchEvent("ended", localActor(), "alone");
  if (mGameComp) mGameComp->showNotice(TableNotice::AllFriendsDeclined);
}

}  // namespace hearts
