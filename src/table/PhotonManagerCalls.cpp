// The game's messages between the devices of one table: what this device sends, and what it does
// with what arrives. Nothing from the room touches the table before it has passed the check.
#include <cstdio>
#include <variant>

#include "game/GameConsts.h"
#include "online/GameMessageCheck.h"
#include "online/MatchMessageContext.h"
#include "table/PhotonManager.h"
#include "ui/UIServices.h"

namespace hearts {

using online::CallTarget;
using online::Value;

namespace {

// std::get throws if the argument holds another type, and the index is not tested here. These
// helpers are therefore meant only for calls that acceptMessage has let through.
int intArg(const online::RealtimeCall& c, size_t i) { return std::get<int32_t>(c.args[i]); }
const std::string& textArg(const online::RealtimeCall& c, size_t i) { return std::get<std::string>(c.args[i]); }

// Each argument is one card code, in dealing order, just as startTable packs the deck.
std::vector<std::string> deckArgs(const online::RealtimeCall& c) {
  std::vector<std::string> codes;
  for (const Value& v : c.args) codes.push_back(std::get<std::string>(v));
  return codes;
}

}  // namespace

// Outside a room the message is dropped without a word, and a failed call is only logged. Callers
// get no result, so none of them may count on delivery.
void PhotonManager::send(const std::string& name, CallTarget target, std::vector<Value> args, int32_t to) {
  if (!client_ || !client_->inRoom()) return;
  if (!client_->call(name, target, std::move(args), to)) UIServices::log("PhotonManager : could not send " + name);
}

// The check returns a reason for refusal, so an empty result means the message is accepted. It is
// judged against the current match, the current master and whether an online table is running.
// Without a table everything is refused.
bool PhotonManager::acceptMessage(const online::RealtimeCall& call) const {
  if (!mGameComp) return false;
  const int32_t master = client_ ? client_->masterActor() : 0;
  const online::GameMessageContext ctx =
      online::matchMessageContext(mGameComp->tableMatch(), master, mGameStarted && mIsConnected);
  std::optional<std::string> why = online::checkGameMessage(call, ctx);
  if (!why) return true;
  std::fprintf(stderr, "hearts: dropped a message from actor %d: %s\n", call.sender, why->c_str());
  UIServices::log("PhotonManager : dropped " + *why);
  return false;
}

void PhotonManager::onCall(const online::RealtimeCall& call) {
  if (!acceptMessage(call)) return;
  dispatch(call);
}

// The names are the protocol between devices: each must match the string given to send() exactly,
// and the arguments are read by position. A name not listed here is offered to onRematchCall last,
// and is logged if that does not know it either.
void PhotonManager::dispatch(const online::RealtimeCall& c) {
  const std::string& n = c.name;
  if (n == "onPublishBetAmount") {
    // The message holds the stake and then the actor; the list stores the actor first, as
    // startTable reads it.
    mPlayersToBet.emplace_back(intArg(c, 1), intArg(c, 0));
  } else if (n == "onProfileInfoUpdate") {
    if (mGameStarted && mIsConnected)
      mGameComp->updateOtherPlayerInfo(intArg(c, 0), textArg(c, 1), textArg(c, 2), intArg(c, 3), textArg(c, 4));
  } else if (n == "onWaitTimeOver") {
    onWaitTimeOver();
  } else if (n == "onStartFakePlay") {
    // A table that is already playing must not be torn down by a late fall-back message.
    if (mGameStarted) return;
    mIsPlayingWithAi = true;
    // The same path as on the master: this device closes its own connection after a second, and
    // onDisconnected starts its local table.
    invoke("fakeDisconnect", FAKE_PLAY_DISCONNECT, [this] { disconnect(); });
  } else if (n == "setDeck") {
    setDeck(deckArgs(c), c.sender);
  } else if (n == "setDeckForNextRound") {
    setDeckForNextRound(deckArgs(c), c.sender);
  } else if (n == "passCardsToPlayer") {
    mGameComp->onPassNotification(intArg(c, 0), intArg(c, 1), std::get<online::TextArray>(c.args[2]));
  } else if (n == "dealACK") {
    dealACK(std::get<online::Participant>(c.args[0]).actor);
  } else if (n == "setNextLeadPlayer") {
    setNextLeadPlayer(intArg(c, 0));
  } else if (n == "setNextPlayerTurn") {
    setNextPlayerTurn(intArg(c, 0));
  } else if (n == "onCardDiscardedByOtherPlayer") {
    mGameComp->dropACard(intArg(c, 0), textArg(c, 1), false);
  } else if (n == "onAckCardDropOver") {
    onAckCardDropOver(intArg(c, 0));
  } else if (n == "onAskPlayersToTakeTrick") {
    mIsTakingTrick = true;
    mGameComp->showTrickWaitOverlay(false);
    mGameComp->findWhoIsTakingTheTrick();
  } else if (n == "onShowWaitingForTrick") {
    mGameComp->showTrickWaitOverlay(true);
  } else if (n == "onAckTrickTaken") {
    onAckTrickTaken(intArg(c, 0));
  } else if (n == "onPublishChatMessage") {
    onPublishChatMessage(c.sender, textArg(c, 0), textArg(c, 1));
  } else if (n == "onTurnTimeout") {
    // Each receiver makes this test, but switchMaster returns at once on a device without the
    // role. In effect only a master whose own turn ran out hands it on.
    if (intArg(c, 0) == getMasterClientID()) switchMaster();
  } else if (n == "onSetPlayerAsAI") {
    if (mGameStarted && mIsConnected) mGameComp->takeOverSeat(intArg(c, 0), true);
  } else if (n == "onOtherPlayerPaused") {
    onOtherPlayerPaused(intArg(c, 0), std::get<bool>(c.args[1]));
  } else if (n == "getRemainingTime") {
    answerRemainingTime(intArg(c, 0));
  } else if (n == "getRemainingPASSTime") {
    answerRemainingPassTime(intArg(c, 0));
  } else if (n == "onRecvRemaininTime") {
    // The seconds come first in the message and the player second, the reverse of what the table's
    // method takes.
    if (mGameStarted && mIsConnected) mGameComp->onRemainingTime(intArg(c, 1), std::get<float>(c.args[0]));
  } else if (n == "onRecvRemainingPASSTime") {
    if (mGameStarted && mIsConnected) mGameComp->onRemainingPassTime(intArg(c, 0));
  } else if (!onRematchCall(c)) {
    // Known to the check but carried out by nothing here.
    UIServices::log("PhotonManager : " + n + " is not handled yet");
  }
}

// Runs on every device, the master included. A deck that arrives before startTable has made the
// table online is ignored. The sender is remembered as the dealer, which masterSeat() uses for the
// whole round, and answers from an earlier rematch are cleared.
void PhotonManager::setDeck(const std::vector<std::string>& codes, int sender) {
  if (!mIsConnected) return;
  mIsDealing = true;
  isShowingResult = false;
  mDealerActor = sender;
  // Replaces the longer limits allowed while waiting for friends; during play an absent device
  // would hold up the others.
  setBackgroundTimeout(BACKGROUND_TIMEOUT);
  mGameComp->updateDeck(codes);
  clearRematchAnswers();
}

// Acknowledgements from an earlier round must not count towards the next. The turn goes back to
// -1, meaning that no one has been given the lead yet.
void PhotonManager::resetRoundCounts() {
  mPassAck = mCardDropAck = mTrickAck = 0;
  mIsWaitingForACK = mIsWaitingForTrickTakenACK = mIsWaitingForPassAck = false;
  mTurnPlayerId = -1;
}

// --- what the table sends

void PhotonManager::onPassCards(int from, int to, const std::vector<std::string>& codes) {
  if (!mIsConnected) {
    // Without a connection the record goes straight back to this table.
    if (mGameComp) mGameComp->onPassNotification(from, to, codes);
    return;
  }
  // Sent to All, so the passing device also gets its own pass back through dispatch, and
  // onPassNotification is the one way in for both online and offline tables.
  send("passCardsToPlayer", CallTarget::All,
       {Value{static_cast<int32_t>(from)}, Value{static_cast<int32_t>(to)}, Value{online::TextArray(codes)}});
}

// Only the master looks for seats that have not passed, so that the search is not made once per
// device.
void PhotonManager::onFindNonPassPlayers() {
  if (mIsConnected && isMasterClient() && mGameComp) mGameComp->findNonPassPlayers();
}

// Offline there is no one to wait for, so the acknowledgement is handed straight to dealACK.
// Online it travels to every device, this one included.
void PhotonManager::onDealComplete() {
  if (!mIsConnected) {
    dealACK(localActor());
    return;
  }
  send("dealACK", CallTarget::All, {Value{online::Participant{localActor()}}});
}

// Goes to Others because the local table is the caller and must not be given the same card a
// second time.
void PhotonManager::onCardDiscardedByPlayer(int id, const std::string& code, bool isKnocked) {
  if (!mIsConnected) return;
  send("onCardDiscardedByOtherPlayer", CallTarget::Others,
       {Value{static_cast<int32_t>(id)}, Value{code}, Value{isKnocked}});
}

// Sent to All, so this device's own acknowledgement arrives by the same message as everyone else's
// and is not counted separately here.
void PhotonManager::ackCardDropOver(int id) {
  if (!mIsConnected) return;
  send("onAckCardDropOver", CallTarget::All, {Value{static_cast<int32_t>(id)}});
}

void PhotonManager::ackTrickTaken(int id) {
  if (!mIsConnected) return;
  send("onAckTrickTaken", CallTarget::All, {Value{static_cast<int32_t>(id)}});
}

// Buffered, so a later arrival gets it too. dispatch passes the five values on in this order, and
// only while an online table is running.
void PhotonManager::broadcastProfile(int id, const std::string& name, const std::string& url, int betAmount,
                                     const std::string& playfabid) {
  if (!mIsConnected) return;
  send("onProfileInfoUpdate", CallTarget::OthersBuffered,
       {Value{static_cast<int32_t>(id)}, Value{name}, Value{url}, Value{static_cast<int32_t>(betAmount)},
        Value{playfabid}});
}

// The flush sends the message at once instead of leaving it for the next update.
void PhotonManager::onPlayerTimeout(int id) {
  if (!mIsConnected) return;
  send("onTurnTimeout", CallTarget::Others, {Value{static_cast<int32_t>(id)}});
  if (client_) client_->flush();
}

}  // namespace hearts
