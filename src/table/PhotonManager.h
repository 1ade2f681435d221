#pragma once
// The table's online controller. Online it connects to the relay, finds or opens a room, waits for
// it to fill, starts the table on every device and carries the game's messages between the devices;
// the room's master decides each step from counted acknowledgements. Without a connection (every
// offline table, and a table that fell back to computer seats) it behaves as the offline table
// needs: this device is the master, a pass goes straight back to the table, and the next-round
// countdown runs locally.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "match/Match.h"
#include "online/RealtimeClient.h"

namespace hearts {

// One participant of a room as it takes a seat.
struct OnlineSeat {
  int actor = 0;
  std::string name;
  int bet = 100;
};

// The notices that end or interrupt an online table.
enum class TableNotice { ConnectionLost, JoinRoomFailed, TooMuchBackgroundTime, TurnTimeout, AllFriendsDeclined };

// What the online controller calls on its table.
class PhotonTable {
 public:
  virtual ~PhotonTable() = default;
  virtual void onPassNotification(int from, int to, const std::vector<std::string>& codes) = 0;
  virtual void findNonPassPlayers() = 0;
  virtual void startNextRound() = 0;
  // Offline, the pause screen or the quit question holds the table: its countdown waits too.
  virtual bool isHeld() const = 0;

  // --- online
  virtual const match::Match& tableMatch() const = 0;
  // The seats in table order, this device first; no cards yet.
  virtual void updateJoinedPlayers(const std::vector<OnlineSeat>& seats) = 0;
  // Nobody came: a local table against computer seats.
  virtual void startFakePlay() = 0;
  virtual std::vector<std::string> getShuffledDeck() const = 0;
  // A fresh shuffle for the round after this one.
  virtual std::vector<std::string> nextRoundDeck() = 0;
  virtual void updateDeck(const std::vector<std::string>& codes) = 0;
  virtual void dealNextRound(const std::vector<std::string>& codes) = 0;
  virtual void setTurn(int playerID) = 0;
  virtual bool dropACard(int playerID, const std::string& code, bool isOppntKnocked) = 0;
  virtual void findWhoIsTakingTheTrick() = 0;
  virtual void clearTrick() = 0;
  virtual void showTrickWaitOverlay(bool on) = 0;
  virtual void updateOtherPlayerInfo(int playerID, const std::string& name, const std::string& url, int betAmount,
                                     const std::string& playfabid) = 0;
  virtual void showNotice(TableNotice notice) = 0;
  virtual void onPrivateRoomCreated(const std::string& code) = 0;
  virtual void showWaiting(const std::string& text) = 0;
  virtual void onPlayTimeOut(int seat) = 0;
  virtual void onRoomJoined(const std::string& room, int actor, bool master) = 0;
  // The relay would not open the room this device asked for; the table keeps waiting.
  virtual void onRoomRefused(const std::string& reason) = 0;

  // --- seats that go away
  // The computer plays the seat from now on, on every device; `toast` tells the table so.
  virtual void takeOverSeat(int playerID, bool toast) = 0;
  // The room's master changed while the table plays.
  virtual void onMasterChanged(int actor) = 0;
  // A human seat whose app went to the background (false) or came back (true).
  virtual void setSeatActive(int playerID, bool active) = 0;
  // False while that seat's app is in the background.
  virtual bool seatActive(int playerID) const = 0;
  // Plays the computer's card for a seat whose turn it is, unless one is already on its way.
  virtual void playForSeat(int playerID) = 0;
  // This device's pass phase is over: the round's cards have been exchanged here.
  virtual bool passesComplete() const = 0;
  // Seconds left of the running turn, and of the pass, as this device's clocks tell them.
  virtual float turnTimeLeft() const = 0;
  virtual int passTimeLeft() const = 0;
  // The master's answers to a device that came back from the background.
  virtual void onRemainingTime(int curPlayerId, float seconds) = 0;
  virtual void onRemainingPassTime(int seconds) = 0;
  // The app left (true) or re-entered (false) the foreground at a connected table.
  virtual void onBackground(bool paused) = 0;
};

class RematchTable;

class PhotonManager : public engine::Component, public online::RealtimeListener {
 public:
  PhotonManager();
  ~PhotonManager() override;
  static constexpr int NEW_MATCH_INTERVAL = 15;
  static constexpr int TIME_OUT = 20;  // game seconds the master of a random room waits for it to fill
  // The wait a random room's master gives it to fill; tools and tests may lengthen it.
  inline static int roomWaitSeconds = TIME_OUT;
  static constexpr double START_CHECK_DELAY = 2.0;
  static constexpr double FAKE_PLAY_DISCONNECT = 1.0;
  static constexpr double LEAD_DELAY = 0.5;
  static constexpr float BACKGROUND_TIMEOUT = 20.0f;

  PhotonTable* mGameComp = nullptr;
  static PhotonManager* instance;
  bool mIsPlayingWithAi = false;
  bool mIsDealing = false;
  bool mIsWaitingForPassAck = false;
  bool mIsWaitingforNewMatch = false;
  bool mIsRematchRequested = false;
  bool isShowingResult = false;
  bool mIsTimeout = false;
  bool mIsForceQuit = false;
  bool mGameStarted = false;
  int mNewGameTimer = NEW_MATCH_INTERVAL;
  int MAX_PLAYERS = 3;
  int mTimer = 0;
  std::string mRoomCode;

  // --- acknowledgements, counted on every device so that any of them can take over as master
  int mPassAck = 0;
  int mCardDropAck = 0;
  int mTrickAck = 0;
  bool mIsWaitingForACK = false;
  bool mIsWaitingForTrickTakenACK = false;
  int nextPlayer = -1;
  // The table is collecting a full trick (onAskPlayersToTakeTrick went out) and waits for its
  // acknowledgements; the winner named by them leads next.
  bool mIsTakingTrick = false;
  int mLastTrickWinner = -1;

  // Each countdown second, with the seconds left (the result panel shows them).
  static engine::Event<int>& onPhotonNewGameEvent();
  // The round-trip time to the relay in milliseconds, every few seconds while connected.
  static engine::Event<int>& onPhotonPingBroadcastEvent();
  // The game version given to the relay: only clients of one version meet.
  static std::string gameVersion();

  // The table runs as an online table (its seats are the room's participants).
  bool isConnected() const { return mIsConnected; }
  bool isMasterClient() const;
  int getMasterClientID() const;
  int localActor() const;
  // The seat index of the device that dealt the round's deck: the deal starts there.
  int masterSeat() const;
  void init();
  void onPassCards(int from, int to, const std::vector<std::string>& codes);
  void onFindNonPassPlayers();
  void onDealComplete();
  void onCardDiscardedByPlayer(int id, const std::string& code, bool isKnocked);
  void ackCardDropOver(int id);
  void ackTrickTaken(int id);
  void onPlayerTimeout(int id);
  // The local seat's name, picture and stake, kept in the room for whoever sits down later.
  void broadcastProfile(int id, const std::string& name, const std::string& url, int betAmount,
                        const std::string& playfabid);
  void setBackgroundTimeout(double seconds);
  void switchMaster();
  // From now on the computer plays this seat for the table (on the master) and nobody waits for
  // its device's acknowledgements.
  void setSeatAsAI(int id) { mAISeats.insert(id); }
  bool isSeatAI(int id) const { return mAISeats.count(id) > 0; }
  // The local seat's app left or re-entered the foreground: the others hear it, and a master going
  // away hands its role on first.
  void onPlayerPause(int playerID, bool isPaused);
  // A device back from the background asks the master how long the running turn or pass has left.
  void askRemTimeFromMaster(int playerID);
  void askRemPASSTimeFromMaster(int playerID);
  // The player leaves the table from the HUD: a master hands its role on and leaves a second later,
  // anyone else at once; `then` runs once this device has left.
  void leaveTable(std::function<void()> then);
  // The seat whose turn the master gave last; -1 before the round's first lead.
  int turnPlayerId() const { return mTurnPlayerId; }
  // Human seats whose app is in the background: the master does not wait for their turns' acknowledgements.
  int backgroundSeats() const;
  void disconnectFormPhoton();
  void disconnect();
  // The next-round countdown: 15 steps of a second, then the next round.
  void startNewGameNotice();
  void stopNewGameNotice();

  // --- room chat
  // Sends a chat payload to everybody at the table, this device first; without a connection it
  // only reaches this device.
  void SendMessageToRoomChat(const std::string& message);
  // Who this device's chat lines are from: the backend player id, or while signed out a name of
  // the seat that no backend id can be.
  std::string chatSenderId() const;
  // --- rematches at a private table (the handshake in which the master collects every answer)
  bool mIsPlayAgainSentToAll = false;
  std::vector<int> mRemachAcceptedPlayers, mRemachDeclinedPlayers;
  int mRematchReqAccCount = 0;
  int mRematchReqDecCount = 0;
  bool mIsDeclinedReMatch = false;
  // The local player asks its friends for another game.
  void onRematch(const std::string& playerName);
  // The local player's answer to a friend's rematch question.
  void acceptRematchReq();
  void declineRematchReq(const std::string& name, int fromPlayer, int toPlayer);
  // For the departure handler, on the master: a participant left during a rematch handshake.
  void onRematchParticipantLeft(int actor);
  // For the departure handler: a participant left while the devices wait for the next match.
  void onNextMatchParticipantLeft();

  // Whether a message from the relay may touch the table; a refusal is logged with its reason.
  bool acceptMessage(const online::RealtimeCall& call) const;

  // --- online::RealtimeListener
  void onConnected() override;
  void onConnectionFailed(online::DisconnectReason reason) override;
  void onConnectionLimit() override;
  void onDisconnected(online::DisconnectReason reason) override;
  void onJoinedLobby() override;
  void onJoinedRoom() override;
  void onLeftRoom() override;
  void onCreateRoomFailed(online::FailCode code) override;
  void onJoinRoomFailed(online::FailCode code) override;
  void onJoinRandomFailed(online::FailCode code) override;
  void onParticipantJoined(const online::ParticipantInfo& who) override;
  void onParticipantLeft(const online::ParticipantInfo& who) override;
  void onMasterSwitched(int32_t masterActor) override;
  void onCall(const online::RealtimeCall& call) override;

 protected:
  void update(float dt) override;
  void onDestroy() override;

 private:
  // Rooms and the start of the table.
  void connect();
  void createRandomRoom();
  void createPrivateRoom();
  void openPrivateRoom(const std::string& code);
  void waitTimerStep();
  void onWaitTimeOut();
  void beginFakePlay();
  void onWaitTimeOver();
  void startTable();
  void publishBet();
  void pingReport();
  // A participant left the room: the computer takes its seat over, and the master completes
  // whatever step the table was waiting on it for.
  void onPlayerLeftTable(int actor);
  // The master carries on the trick play after a departure, or after taking over from a master
  // that left: whatever the table was waiting for from the seat that went is done now.
  void repairTrickPhase();
  void onApplicationPause(bool paused);
  void onOtherPlayerPaused(int playerID, bool isPaused);
  void answerRemainingTime(int asker);
  void answerRemainingPassTime(int asker);
  // The master's role for the first active human seat after this one, else the next actor.
  void handMasterToActiveSeat();
  int seatCount() const;
  bool seated(int id) const;

  // Messages.
  void send(const std::string& name, online::CallTarget target, std::vector<online::Value> args, int32_t to = 0);
  void dispatch(const online::RealtimeCall& call);
  void setDeck(const std::vector<std::string>& codes, int sender);
  void setDeckForNextRound(const std::vector<std::string>& codes, int sender);
  void resetRoundCounts();
  void onPublishChatMessage(int actor, const std::string& sender, const std::string& message);
  // The rematch messages; false for any other.
  bool onRematchCall(const online::RealtimeCall& call);

  // The master's steps.
  void dealACK(int actor);
  void decideTurn();
  void onAckCardDropOver(int forPlayerID);
  void onAckTrickTaken(int byPlayerId);
  void setNextPlayerTurn(int id);
  void setNextLeadPlayer(int id);
  // Seats the computer plays for the whole table: their devices acknowledge nothing any more.
  int aiSeats() const { return static_cast<int>(mAISeats.size()); }

  void countdownStep();

  // The next match and rematches.
  RematchTable* rematchTable() const;
  void startNewMatch();
  void onStartNextRound();
  void tryStartingReMatch();
  void onAcceptRematchReq(int fromPlayerID);
  void onDeclineRematchReq(int fromPlayerID);
  void onRequestOthersForRematch(int fromPlayerId, const std::string& playerName);
  void onResetPassDirection();
  void clearRematchAnswers();
  bool aloneInRoom() const;
  // Nobody is left to play with: the all-players-left notice ends the table.
  void endRematch();
  // The game the rematch starts has been counted as played on this device.
  bool mRematchCounted = false;

  std::unique_ptr<online::RealtimeClient> client_;
  std::set<int> mAISeats;
  std::vector<std::pair<int, int>> mPlayersToBet;  // actor, bet
  bool mIsConnected = false;
  bool mJoinedRoom = false;
  int mTurnPlayerId = -1;
  int mDealerActor = -1;
  bool mIsPrivateCreator = false;
  // Wall-clock seconds when the app left the foreground (the result screen's countdown).
  double timeBeforePause = 0;
  engine::Event<bool>::Subscription pauseSub_;
};

}  // namespace hearts
