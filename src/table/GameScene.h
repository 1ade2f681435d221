#pragma once
// The gameplay controller of the table. The match model decides: every pass and card, from the
// local player, a computer seat or another device, is a command the match checks and carries out.
// This controller paces the round, asks each seat's driver for its choices, and has CardManager
// show what the match has already decided; CardManager reports back through events.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "game/GameConsts.h"
#include "match/ComputerSeats.h"
#include "match/Match.h"
#include "table/PassComp.h"
#include "table/PhotonManager.h"
#include "table/RematchTable.h"
#include "table/SeatDriver.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class Card;
class CardManager;
class Deck;
class Player;
class Profile;
class SeatTimer;
class TableFit;
class TableObserver;

class GameScene : public engine::Component, public PhotonTable, public RematchTable {
 public:
  using CardSymbols = GameConsts::CardSymbols;

  GameScene();
  ~GameScene() override;

  // --- the game
  std::unique_ptr<match::Match> mMatch;
  const match::Match& match() const { return *mMatch; }
  match::Match& match() { return *mMatch; }
  // The computer's choices for every seat of mMatch, at the seats' levels (after mMatch: it goes first).
  std::unique_ptr<match::ComputerSeats> mComputers;
  // The table's game from now on; the settlement listens to it.
  void setMatch(std::unique_ptr<match::Match> m);

  // --- the seats as shown
  std::vector<std::unique_ptr<Player>> mPlayersOwned;
  std::vector<Player*> mPlayers;
  std::vector<std::unique_ptr<SeatDriver>> mDrivers;
  Deck* mCardsDeck = nullptr;
  CardManager* mCardsManager = nullptr;
  PhotonManager* mPhotonMgr = nullptr;
  // The card objects of the trick on the table, in playing order.
  std::vector<Card*> mTrickList;
  int mPassTimer = 20;
  std::vector<Card*> mPassCards;
  std::vector<PassComp> mPassMap;
  bool mIsPassComplete = false;
  // The deal (or the rebuild of a resumed table) has been laid out.
  bool misDealComplete = false;
  bool mHeartBreakShown = false;
  Player* trickTakingPlayer = nullptr;
  bool mIsTimeout = false;
  bool mWasPaused = false;
  bool isShowingRmatchDlg = false;
  // Offline, the pause screen and the quit question hold the table: the computer seats wait.
  bool mHeld = false;

  // --- scene references
  std::vector<Profile*> mPlayerProfiles;
  std::vector<engine::Label*> mPlayerScores;
  engine::Node* mDeckStack = nullptr;
  engine::Node* mPassComponent = nullptr;
  engine::Label* mPassText = nullptr;
  engine::Node* mPassButton = nullptr;
  engine::Node* mHeartBreakAnim = nullptr;
  std::vector<engine::Node*> mPenaltyHeartAnims;
  engine::Node* mOverlayCanvas = nullptr;
  engine::Label* mProgressText = nullptr;
  engine::Node* mPassOverlayCanvas = nullptr;

  // Watches the game (autoplay log, tests); not owned.
  inline static TableObserver* observer = nullptr;
  // Raised when a game ends, after the results are shown.
  static engine::Event<>& onGameOver();
  // Raised once a table's seats are built, before anything is dealt: the place to swap drivers.
  static engine::Event<GameScene&>& onSeatsBuilt();

  // --- seats and drivers
  // The seat with this player id, or nullptr.
  Player* playerById(int id) const;
  SeatDriver& driver(int seat) { return *mDrivers[seat]; }
  SeatDriver::Kind driverKind(int seat) const { return mDrivers[seat]->kind(); }
  // Takes a seat over: its choices come from `driver` from now on.
  void setDriver(int seat, std::unique_ptr<SeatDriver> driver);
  void setHeld(bool held);
  bool isHeld() const override { return mHeld; }
  // Places the seat widgets with their score badges for a game of `seats`.
  void placeSeatWidgets(int seats);
  int laidOutSeats() const { return mLaidOutSeats; }
  // Shows or hides the seats' score badges and trick piles.
  void showSeatMarks(bool on);
  // Fits the table to the screen; the seat widgets are placed on its frame.
  TableFit* mFit = nullptr;

  // --- round driver
  void play();
  // A game that starts from its first deal: it counts as played, with its XP, shortly after.
  void playNewGame();
  void initPlayers(bool isResume);
  void onDeal(bool isNextMatch);
  void broadcastDealComplete();
  void onPassCardsComplete();
  void setTurn(int playerID) override;
  // The local player let go of a card on the table.
  void onCardDropCompleted(Card* card, Player* player);
  // Another device's card; refused (false) unless the match accepts it.
  bool dropACard(int playerID, const std::string& code, bool isOppntKnocked) override;
  void onTurnOver();
  void onTrickTakingComplete(Player* winner);
  // The result screen, then the countdown or the settlement.
  void showResultScreen();
  void startNextRound() override;
  // Offline, with a round's results up, the player may end the countdown: nobody else waits on it.
  bool canSkipResultCountdown() const;
  // Ends the countdown to the next round now, the way its last second does.
  void skipResultCountdown();
  void resetForNewRound();
  void onRematchRequested() override;
  void resetForReMatch() override;
  void updateProfiles();
  Player* getNextPlayer(const Player* seat) const;
  std::vector<std::string> getShuffledDeck() const override;
  void updateDeck(const std::vector<std::string>& codes) override;

  // --- passing
  std::string getPassDirText() const;
  void openPassPhase();
  void onPassReady(const std::array<Card*, 3>& cards);
  void onPassNotReady();
  void onPass();
  // A pass made on another device (or, offline, by this one): `to` must be the seat the round
  // passes to.
  void onPassNotification(int from, int to, const std::vector<std::string>& codes) override;
  // Seats that have not passed in time pass as the computer would, and are played by it.
  void findNonPassPlayers() override;

  // --- tricks and scoring
  void findWhoIsTakingTheTrick() override;
  Player* getShootTheMoonPlayer() const;
  bool isGameOver() const;
  std::vector<Player*> getWinners() const;
  void updatePlayerScore();

  // --- coins
  int getCollectiveBetAmount() const;
  void updateWinAmount(int numOfWinners);
  void updateWinAchievements();
  void TriggerPlayGameAchievements();
  // At the end of the game: bookkeeping and the local seat's share of the pot, once.
  void settleGame();
  // What the settlement paid the local seat: its share of the pot, 0 when it did not win.
  int coinsWon() const { return mCoinsWon; }
  void onNewGame();

  // --- save and resume
  // Writes the match as the saved offline game; any frame gives a game that resumes.
  void saveGame();
  void onResume();
  void onResumeComplete();

  // --- computer seats
  void playAI(Player* player);
  void discardCardForPlayer(Player* player);

  // --- online (the calls of the online controller)
  const match::Match& tableMatch() const override { return *mMatch; }
  // The room's participants, this device first, become the seats when the table starts.
  std::vector<OnlineSeat> mJoinedPlayers;
  void updateJoinedPlayers(const std::vector<OnlineSeat>& seats) override;
  void startFakePlay() override;
  std::vector<std::string> nextRoundDeck() override;
  void dealNextRound(const std::vector<std::string>& codes) override;
  void clearTrick() override { mTrickList.clear(); }
  void showTrickWaitOverlay(bool on) override;
  void updateOtherPlayerInfo(int playerID, const std::string& name, const std::string& url, int betAmount,
                             const std::string& playfabid) override;
  void showNotice(TableNotice notice) override;
  void onPrivateRoomCreated(const std::string& code) override;
  // Puts the room code's invitation where the player can pass it on.
  void onShareRoomCode(const std::string& code);
  void showWaiting(const std::string& text) override;
  // The local seat's turn or pass ran out of time: this device leaves the table.
  void onPlayTimeOut(int seat) override;
  void onRoomJoined(const std::string& room, int actor, bool master) override;
  void onRoomRefused(const std::string& reason) override;
  // Whether this table plays with other devices now (not offline, not against computer seats only).
  bool isOnlineTable() const;
  // The seats' ring timers, online only; only the local seat's running out counts on this device.
  std::vector<SeatTimer*> mTimers;
  void startTimer(int seat, double seconds);
  void stopTimer(int seat);
  void stopTimers();
  // Back to the main menu, as a notice's button does.
  void quitToMenu() override;

  // --- rematches at a private table (GameSceneRematch.cpp)
  // The result screen's play-again at a private table: the friends are asked for another game.
  void requestRematch();
  void showGamePlayScreen() override;
  void showFriendsChallenge(int fromPlayerID, const std::string& fromName) override;
  void setSeatAsComputer(int playerID) override;
  void onRematchStarted() override;
  void onCountdownStarted(int seconds) override;
  void onRematchEvent(const std::string& event, int actor, const std::string& detail) override;

  // --- seats that go away (the calls of the online controller)
  void takeOverSeat(int playerID, bool toast) override;
  void onMasterChanged(int actor) override;
  void setSeatActive(int playerID, bool active) override;
  bool seatActive(int playerID) const override;
  void playForSeat(int playerID) override;
  bool passesComplete() const override { return mIsPassComplete; }
  float turnTimeLeft() const override;
  int passTimeLeft() const override { return mPassTimer; }
  void onRemainingTime(int curPlayerId, float seconds) override;
  void onRemainingPassTime(int seconds) override;
  void onBackground(bool paused) override;
  // The player leaves from the HUD: the online controller hands its role on first; `then` runs
  // once this device has left.
  void leaveTable(std::function<void()> then);

  void playClip(int clip, float volume = 1.f) const;
  void showProgress(const std::string& text);
  void hideProgress();

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  int mLaidOutSeats = GameConsts::NUM_OF_PLAYERS;
  int mCoinsWon = 0;
  engine::Routine playAIRoutine(Player* player);
  // Seats whose computer card is on its way: the card is chosen once however often it is asked for.
  std::vector<int> mAIPending;
  void passCountdownStep();
  // Carries out a card of a seat: the command first, then the flight. False when refused.
  bool playCard(int seat, Card* card, bool fromDrag);
  void onCardOnTable(Card* cardObj, int seat, int trick);
  void passComputerSeats();
  void makePass(int seat, const std::vector<Card*>& cards);
  void onPassesExchanged();
  // Passes that are all in before this device's deal has finished wait for it.
  bool mPassesPending = false;
  // A next round's deck that came before this device closed its round.
  std::vector<std::string> mPendingDeck;
  std::array<rules::CardSet, 4> dealtHands() const;
  void showHeartBreak();
  void showPenalty(int seat);

  struct Subs;
  std::unique_ptr<Subs> subs_;
  // Settles the game the moment the match ends it, before anything shows it: leaving the table
  // in between loses no coins.
  struct Settlement final : match::MatchListener {
    GameScene* table = nullptr;
    void onGameOver(const rules::SeatList&) override { table->settleGame(); }
  } settlement_;
};

}  // namespace hearts
