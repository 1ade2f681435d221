// The online controller's connection and rooms: connect, lobby, matchmaking, private rooms, the wait
// for a full room, the start of the table and the fall-back to computer seats.
#include "PhotonManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Time.h"
#include "game/GameConsts.h"
#include "online/RelayAddress.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

using online::CallTarget;
using online::Value;

namespace {
// The table type every room carries, so that matchmaking only meets tables of the same rules.
Value tableType() { return Value{std::string(GameConsts::GAME_TYPE == GameType::Knock ? "knock" : "noKnock")}; }
}  // namespace

// Points at the controller built last. The constructor sets it without a test, so a second
// controller replaces the first for whoever reads the pointer.
PhotonManager* PhotonManager::instance = nullptr;

PhotonManager::PhotonManager() { instance = this; }

// The comparison matters when a newer controller already exists: destroying the older one must not
// clear the pointer to its successor.
PhotonManager::~PhotonManager() {
  if (instance == this) instance = nullptr;
}

// The event is a function-local static, so it is built on first use and shared by every
// controller. Subscribers can hold on to it across tables.
engine::Event<int>& PhotonManager::onPhotonNewGameEvent() {
  static engine::Event<int> e;
  return e;
}

engine::Event<int>& PhotonManager::onPhotonPingBroadcastEvent() {
  static engine::Event<int> e;
  return e;
}

std::string PhotonManager::gameVersion() { return "v" + std::to_string(GameSkinData::currentGameData().gameVersion); }

// mIsConnected turns true only in startTable, so while an online device is still in the lobby or a
// waiting room this answers false, whatever role it has in the room. The room code below therefore
// asks client_->isMasterClient() directly.
bool PhotonManager::isMasterClient() const {
  if (!mIsConnected) return GameConsts::PLAY_MODE == PlayMode::Offline || mIsPlayingWithAi;
  return client_ && client_->isMasterClient();
}

int PhotonManager::getMasterClientID() const { return client_ && mIsConnected ? client_->masterActor() : 0; }

int PhotonManager::localActor() const { return client_ ? client_->localActor() : 0; }

// The dealer's actor is kept from setDeck, so the seat stays the same when the master role moves
// during a round. Before the first deck the current master stands in. The result is -1 while the
// table is not online.
int PhotonManager::masterSeat() const {
  if (!mIsConnected || !mGameComp) return -1;
  const match::Match& m = mGameComp->tableMatch();
  return m.seatOf(mDealerActor >= 0 ? mDealerActor : getMasterClientID());
}

int PhotonManager::seatCount() const { return mGameComp ? mGameComp->tableMatch().seatCount() : 0; }

bool PhotonManager::seated(int id) const {
  return mGameStarted && mGameComp && mGameComp->tableMatch().seatOf(id) >= 0;
}

// client_ is tested again after service(), so a client that was dropped during that call is not
// touched. Queued messages go out in the same frame, once the connection is ready.
void PhotonManager::update(float) {
  if (!client_) return;
  client_->service();
  if (client_ && client_->isConnectedAndReady()) client_->flush();
}

// The flag goes up before the disconnect, so an onDisconnected that arrives from it does not put a
// notice on a table that is going away.
void PhotonManager::onDestroy() {
  mIsForceQuit = true;
  if (client_) client_->disconnect();
  client_.reset();
}

// A client that is still connected is closed first and init runs again two seconds later. It
// repeats the same test then, so connect() is reached only once the old connection is down.
void PhotonManager::init() {
  if (GameConsts::PLAY_MODE == PlayMode::Offline) return;
  if (client_ && client_->isConnected()) {
    disconnectFormPhoton();
    invoke("init", 2.0, [this] { init(); });
    return;
  }
  connect();
}

// Replaces any earlier client. The ping timer and the pause subscription are set up only after
// connect() has succeeded; a refusal ends in a notice with neither of them running. From the lobby
// on, the listener callbacks carry the work forward.
void PhotonManager::connect() {
  client_ = std::make_unique<online::RealtimeClient>(this);
  online::ClientSettings& s = client_->settings();
  s.autoJoinLobby = true;
  s.automaticallySyncScene = false;
  s.quickResends = 3;
  s.resendsBeforeDisconnect = 10;
  const online::ServiceSettings where = online::relayAddress();
  if (!client_->connect(where, gameVersion())) {
    UIServices::log("PhotonManager : cannot reach the relay at " + where.host + ":" + std::to_string(where.port));
    mGameComp->showNotice(TableNotice::ConnectionLost);
    return;
  }
  invokeRepeating("ping", 1.0, 5.0, [this] { pingReport(); });
  pauseSub_ = engine::App::onApplicationPause().subscribe([this](bool paused) { onApplicationPause(paused); });
}

void PhotonManager::pingReport() {
  if (client_ && client_->isConnectedAndReady()) onPhotonPingBroadcastEvent().raise(client_->roundTripTime());
}

void PhotonManager::onConnected() {
  client_->settings().resendsBeforeDisconnectConnected = 5;
  // A friends' table may stay in the background for 360 seconds, any other for 20. setDeck later
  // puts both on the 20 seconds.
  setBackgroundTimeout(GameConsts::PLAY_MODE == PlayMode::PlayWithFriends ? 360 : BACKGROUND_TIMEOUT);
}

void PhotonManager::onConnectionFailed(online::DisconnectReason reason) {
  UIServices::log(std::string("PhotonManager : connection failed: ") + online::toString(reason));
  // A table that is turning to computer seats, or one left on purpose, expects to lose its
  // connection and gets no notice.
  if (!mIsPlayingWithAi && !mIsForceQuit) mGameComp->showNotice(TableNotice::ConnectionLost);
}

void PhotonManager::onConnectionLimit() { UIServices::log("PhotonManager : OnPhotonMaxCccuReached"); }

// The end of every connection, wanted or not. The old state is saved before mIsConnected is
// cleared because the notice at the end depends on it, and the flag must be down before
// startFakePlay so that the new table finds the controller offline.
void PhotonManager::onDisconnected(online::DisconnectReason reason) {
  cancelInvoke("waitTimer");
  cancelInvoke("ping");
  const bool wasOnline = mIsConnected;
  mIsConnected = false;
  // This test has to come before the one for mIsForceQuit: the fall-back closes the connection
  // through disconnect(), which sets that flag too. In the other order the local table would never
  // start.
  if (mIsPlayingWithAi) {
    if (!mGameStarted) {
      // The room never filled: the table goes on here against computer seats.
      GameConsts::NUM_OF_PLAYERS = MAX_PLAYERS;
      mGameStarted = true;
      mGameComp->startFakePlay();
    }
    return;
  }
  if (mIsForceQuit) return;
  UIServices::log(std::string("PhotonManager : disconnected: ") + online::toString(reason));
  stopNewGameNotice();
  // wasOnline is true only if startTable had run, so a loss while still waiting for players reads
  // as a lost connection.
  mGameComp->showNotice(wasOnline ? TableNotice::TooMuchBackgroundTime : TableNotice::ConnectionLost);
}

// Reached without a request of its own, since connect() sets autoJoinLobby. A friends' table joins
// by code or opens a room; any other asks for a random room of its size and rules. If none is
// found, onJoinRandomFailed opens one.
void PhotonManager::onJoinedLobby() {
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) {
    if (GameConsts::PVT_TABLE_MODE == PvtTableMode::Join) {
      client_->joinRoom(GameConsts::PVT_ROOM_CODE);
      return;
    }
    createPrivateRoom();
    return;
  }
  client_->joinRandomRoom({{"RT", tableType()}}, GameConsts::NUM_OF_PLAYERS);
}

void PhotonManager::onJoinRandomFailed(online::FailCode) { createRandomRoom(); }

// The room carries the same "RT" value that onJoinedLobby searches for and lists it for the lobby.
// Key, value and size must stay the same in both places, or waiting players would not find each
// other.
void PhotonManager::createRandomRoom() {
  if (!client_->inLobby()) {
    UIServices::log("Error : Not inside lobby. Join lobby before creating a room");
    return;
  }
  online::RoomOptions options;
  options.maxPlayers = GameConsts::NUM_OF_PLAYERS;
  options.customRoomProperties = {{"RT", tableType()}};
  options.customRoomPropertiesForLobby = {"RT"};
  // Unique enough among the rooms that open in one frame; the name itself means nothing.
  client_->createRoom("CBRoom" + std::to_string(engine::Time::unscaledTime()) + "-" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 100000),
                      options);
}

void PhotonManager::createPrivateRoom() {
  // openPrivateRoom stores its code in PVT_ROOM_CODE, so a later call takes this branch and reuses
  // that code unless it has been emptied in between.
  if (!GameConsts::PVT_ROOM_CODE.empty()) {
    // A code asked for (tools and tests): opened as it is, or refused when it is taken.
    openPrivateRoom(GameConsts::PVT_ROOM_CODE);
    return;
  }
  // Seconds and hundredths of the local time: four digits a friend can type.
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The division drops the last digit of the milliseconds: at 7.456 seconds past the minute, 456 /
  // 10 gives 45 and the code becomes "0745".
  const int hundredths = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
  char code[8];
  // The remainder turns a leap second, which tm_sec may give as 60, into 00. Both numbers stay
  // below 100, so the code is four digits long.
  std::snprintf(code, sizeof code, "%02d%02d", local.tm_sec % 60, hundredths);
  openPrivateRoom(code);
}

void PhotonManager::openPrivateRoom(const std::string& code) {
  mRoomCode = code;
  GameConsts::PVT_ROOM_CODE = mRoomCode;
  MAX_PLAYERS = GameConsts::NUM_OF_PLAYERS;
  online::RoomOptions options;
  options.maxPlayers = GameConsts::NUM_OF_PLAYERS;
  // The table type goes under "PRT" here, not under the "RT" that the random search filters by,
  // which keeps friends' rooms apart from matchmaking.
  options.customRoomProperties = {{"PRT", tableType()}, {"Private", Value{std::string("1")}}};
  options.customRoomPropertiesForLobby = {"PRT", "Private"};
  mIsPrivateCreator = true;
  client_->createRoom(mRoomCode, options);
}

void PhotonManager::onCreateRoomFailed(online::FailCode code) {
  // The player stays on the waiting overlay: a taken code is not worth a notice of its own.
  UIServices::log(std::string("PhotonManager : creating a room failed: ") + online::toString(code));
  mGameComp->onRoomRefused(online::toString(code));
}

void PhotonManager::onJoinRoomFailed(online::FailCode code) {
  UIServices::log(std::string("PhotonManager : joining the room failed: ") + online::toString(code));
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) mGameComp->showNotice(TableNotice::JoinRoomFailed);
}

// Creator and guest both pass through here. The room size has to be settled in the branches first,
// because the check for a full room at the end compares against NUM_OF_PLAYERS.
void PhotonManager::onJoinedRoom() {
  mJoinedRoom = true;
  client_->setNickname(PlayerProfile::playerName());
  client_->setPlayerProperties({{"isRealPlayer", Value{true}}});
  publishBet();
  mGameComp->onRoomJoined(client_->room()->name, localActor(), client_->isMasterClient());
  if (GameConsts::PLAY_MODE == PlayMode::Online) {
    MAX_PLAYERS = client_->maxPlayers();
    // Only the master counts the wait. If it leaves, onMasterSwitched starts the timer on its
    // successor.
    if (client_->isMasterClient()) invokeRepeating("waitTimer", 1.0, 1.0, [this] { waitTimerStep(); });
  } else if (GameConsts::PVT_TABLE_MODE == PvtTableMode::Join) {
    // A guest knows only the code, so it takes the number of seats from the room.
    GameConsts::NUM_OF_PLAYERS = MAX_PLAYERS = client_->maxPlayers();
  } else {
    MAX_PLAYERS = GameConsts::NUM_OF_PLAYERS;
    // The creator may be away for up to an hour while friends arrive; setDeck shortens this again
    // when play begins.
    setBackgroundTimeout(3600);
    mGameComp->onPrivateRoomCreated(mRoomCode);
  }
  // A room that is full on arrival starts as it would on the last join.
  if (client_->isMasterClient() && client_->playerCount() >= GameConsts::NUM_OF_PLAYERS) {
    cancelInvoke("waitTimer");
    invoke("startCheck", START_CHECK_DELAY, [this] { onWaitTimeOut(); });
  }
}

// Buffered, so that those who join later receive it as well. The stake comes first and the actor
// second, and dispatch reads them in that order.
void PhotonManager::publishBet() {
  send("onPublishBetAmount", CallTarget::OthersBuffered,
       {Value{static_cast<int32_t>(GameConsts::PLAYER_BET_AMOUNT)}, Value{static_cast<int32_t>(localActor())}});
}

void PhotonManager::onLeftRoom() {
  mJoinedRoom = false;
  cancelInvoke("waitTimer");
}

// Runs once a second on the master. With the default of 20, the first 19 steps return early and
// the twentieth gives up on the room and starts the fall-back.
void PhotonManager::waitTimerStep() {
  if (mGameStarted || mIsPlayingWithAi) {
    cancelInvoke("waitTimer");
    return;
  }
  if (++mTimer < roomWaitSeconds) return;
  cancelInvoke("waitTimer");
  mIsTimeout = true;
  beginFakePlay();
}

// The others are told first and the message is flushed at once; the connection closes a second
// later. The local table itself starts in onDisconnected, on each device separately.
void PhotonManager::beginFakePlay() {
  mIsPlayingWithAi = true;
  if (client_ && client_->playerCount() > 1) {
    send("onStartFakePlay", CallTarget::Others, {});
    client_->flush();
  }
  invoke("fakeDisconnect", FAKE_PLAY_DISCONNECT, [this] { disconnect(); });
}

// The wait timer stops as soon as the room is full, so it cannot trigger the fall-back during the
// two seconds before the start check.
void PhotonManager::onParticipantJoined(const online::ParticipantInfo&) {
  if (mGameStarted || !client_ || !client_->isMasterClient()) return;
  if (client_->playerCount() < GameConsts::NUM_OF_PLAYERS) return;
  cancelInvoke("waitTimer");
  invoke("startCheck", START_CHECK_DELAY, [this] { onWaitTimeOut(); });
}

void PhotonManager::onParticipantLeft(const online::ParticipantInfo& who) { onPlayerLeftTable(who.actor); }

void PhotonManager::onMasterSwitched(int32_t masterActor) {
  if (mGameStarted && mIsConnected && mGameComp) mGameComp->onMasterChanged(masterActor);
  // A master that took over mid-round carries on whatever its predecessor left open (a computer
  // seat's card, a count that is complete).
  if (mGameStarted && mIsConnected && client_->isMasterClient()) repairTrickPhase();
  // Before any seat exists a new master of a random room waits on from its own count.
  if (!mGameStarted && GameConsts::PLAY_MODE == PlayMode::Online && client_->isMasterClient() && !mIsPlayingWithAi &&
      !isInvoking("waitTimer"))
    invokeRepeating("waitTimer", 1.0, 1.0, [this] { waitTimerStep(); });
}

// Decides on the room as it is now, not as it was when the check was scheduled: someone may have
// left during the delay. A full room starts on every device; a short one goes to computer seats.
void PhotonManager::onWaitTimeOut() {
  cancelInvoke("waitTimer");
  resetRoundCounts();
  mPassAck = 0;
  mNewGameTimer = NEW_MATCH_INTERVAL;
  if (!client_ || !client_->inRoom() || !client_->isMasterClient()) {
    mIsPlayingWithAi = true;
    return;
  }
  // The room is closed and hidden before the start goes out, so that no one joins a table whose
  // seats are being given out.
  client_->setRoomOpen(false);
  client_->setRoomVisible(false);
  if (client_->playerCount() >= GameConsts::NUM_OF_PLAYERS) {
    send("onWaitTimeOver", CallTarget::All, {});
    return;
  }
  mIsTimeout = true;
  beginFakePlay();
}

// The flag makes a repeated start message harmless, as the table must be set up only once.
void PhotonManager::onWaitTimeOver() {
  if (mGameStarted) return;
  mGameStarted = true;
  if (!client_ || client_->playerCount() < GameConsts::NUM_OF_PLAYERS) return;
  startTable();
}

// mIsConnected is set first because from here on the controller counts as online, and setDeck
// ignores a deck without it. Every device builds its seats; only the master goes on to deal.
void PhotonManager::startTable() {
  mIsConnected = true;
  std::vector<OnlineSeat> seats;
  for (const auto& p : client_->participants()) {
    OnlineSeat s{p.actor, p.nickname, GameConsts::PLAYER_BET_AMOUNT};
    // The loop does not stop at a match, so the latest stake published by an actor counts. Without
    // one, the local stake is used.
    for (auto [actor, bet] : mPlayersToBet)
      if (actor == p.actor) s.bet = bet;
    seats.push_back(s);
  }
  // Ascending actor numbers round the table, each device in its own seat 0.
  std::sort(seats.begin(), seats.end(), [](const OnlineSeat& a, const OnlineSeat& b) { return a.actor < b.actor; });
  // With actors 2, 5 and 7, the device of actor 5 gets 5, 7, 2 and that of actor 7 gets 7, 2, 5:
  // the same circle, seen from different chairs.
  auto self = std::find_if(seats.begin(), seats.end(), [this](const OnlineSeat& s) { return s.actor == localActor(); });
  std::rotate(seats.begin(), self, seats.end());
  mGameComp->updateJoinedPlayers(seats);
  if (!client_->isMasterClient()) return;
  mIsDealing = true;
  std::vector<Value> deck;
  for (const std::string& code : mGameComp->getShuffledDeck()) deck.emplace_back(code);
  // Sent to All, so the master's own table takes the deck through setDeck like everybody else's.
  send("setDeck", CallTarget::All, std::move(deck));
}

void PhotonManager::setBackgroundTimeout(double seconds) {
  if (client_ && client_->isConnected()) {
    client_->setBackgroundTimeout(static_cast<float>(seconds));
    client_->flush();
  }
}

void PhotonManager::switchMaster() {
  if (!client_ || !client_->inRoom() || !client_->isMasterClient()) return;
  // The next higher actor number takes over, wrapping to the lowest.
  std::vector<int> actors;
  for (const auto& p : client_->participants())
    if (p.actor != localActor()) actors.push_back(p.actor);
  if (actors.empty()) return;
  std::sort(actors.begin(), actors.end());
  // Actor 5 among 2 and 7 hands over to 7; actor 7 among 2 and 5 finds nothing higher and hands
  // over to 2.
  auto next = std::upper_bound(actors.begin(), actors.end(), localActor());
  client_->setMasterClient(next == actors.end() ? actors.front() : *next);
}

void PhotonManager::disconnectFormPhoton() { disconnect(); }

void PhotonManager::disconnect() {
  if (!client_) return;
  // Leaving on purpose: the disconnect that follows is no lost connection.
  mIsForceQuit = true;
  // Room and lobby are left and the messages flushed while the connection still stands; after
  // disconnect() nothing more could be sent.
  if (client_->inRoom()) client_->leaveRoom();
  if (client_->inLobby()) client_->leaveLobby();
  client_->flush();
  client_->disconnect();
}

}  // namespace hearts
