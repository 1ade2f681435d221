#pragma once
// The gameplay controller of the table: seats, deal, pass, turns and tricks, scoring, and the
// step from one round to the next. Card motion is CardManager's; it reports back through events.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "game/GameConsts.h"
#include "table/PassComp.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class Card;
class CardManager;
class Deck;
class GameSceneUIController;
class PhotonManager;
class Player;
class Profile;
class TableObserver;

class GameScene : public engine::Component {
 public:
  using CardSymbols = GameConsts::CardSymbols;

  GameScene();
  ~GameScene() override;

  // --- state
  std::vector<std::unique_ptr<Player>> mPlayersOwned;
  std::vector<Player*> mPlayers;
  Deck* mCardsDeck = nullptr;
  CardManager* mCardsManager = nullptr;
  PhotonManager* mPhotonMgr = nullptr;
  int mRound = 0;
  int mPlayerIndex = -1;
  int mLeadPlayerID = -1;
  std::vector<Card*> mTrickList;
  CardSymbols mTrickSuit = CardSymbols::None;
  bool mIsFirstTrick = true;
  bool mIsHeartBroken = false;
  int mPassDirection = 0;
  int mPassTimer = 20;
  std::vector<Card*> mPassCards;
  std::vector<PassComp> mPassMap;
  bool mIsPassed = false;
  bool mIsPassComplete = false;
  bool misDealComplete = false;
  // While a resumed game's cards are being laid out the saved record is still the game as it was
  // left; saving then would write the half-built table over it.
  bool mIsRebuildingResume = false;
  Player* trickTakingPlayer = nullptr;
  Player* mShootTheMoonPlayer = nullptr;
  bool mIsTimeout = false;
  bool mWasPaused = false;
  bool isShowingRmatchDlg = false;
  const std::array<int, 4> mPassDirArrayFor4{1, 3, 2, 0};
  const std::array<int, 3> mPassDirArrayFor3{1, 2, 0};
  int mTrickNumber = 0;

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

  // The computer plays seat 0 too (autoplay); read when the seats are built.
  inline static bool autoplay = false;
  // Watches the game (autoplay log, tests); not owned.
  inline static TableObserver* observer = nullptr;
  // Raised when a game ends, after the results are shown.
  static engine::Event<>& onGameOver();

  // --- round driver
  void play();
  // A game that starts from its first deal: it counts as played, with its XP, shortly after.
  void playNewGame();
  void initPlayers(bool isResume);
  void onDeal(bool isNextMatch);
  void broadcastDealComplete();
  void onPassCardsComplete();
  void setTurn(int playerID);
  void onCardDropCompleted(Card* card, Player* player);
  void dropACard(int playerID, const std::string& code, bool isOppntKnocked);
  void onCardDiscardComplete(Card* cardObj, int playerIndex);
  void onTurnOver();
  void onTrickTakingComplete(Player* winner);
  // The result screen (on the HUD when it is there), then the countdown or the settlement.
  void showResultScreen();
  void startNextRound();
  void resetForNewRound();
  void onRematchRequested();
  void resetForReMatch();
  void showGamePlayScreen();
  void updateProfiles();
  void resetResultScreen();
  Player* getNextPlayer(const Player* seat) const;
  Player* playerById(int id) const;
  Player* findLeadPlayer() const;
  std::vector<std::string> getShuffledDeck() const;
  void updateDeck(const std::vector<std::string>& codes);

  // --- passing
  int getPassDirection();
  // This round's direction, read without moving the cycle index.
  int passDirectionOfRound() const;
  std::string getPassDirText() const;
  int getPassPlayer(int seat, int direction) const;
  void openPassPhase();
  void onPassReady(const std::array<Card*, 3>& cards);
  void onPassNotReady();
  void onPass();
  void passAI(const std::vector<int>& ids);
  void onPassNotification(int from, int to, const std::vector<std::string>& codes);
  void findNonPassPlayers();

  // --- tricks and scoring
  void findWhoIsTakingTheTrick();
  bool isRoundOver() const;
  void calculatePoints();
  Player* getShootTheMoonPlayer() const { return mShootTheMoonPlayer; }
  bool isGameOver() const;
  std::vector<Player*> getWinners() const;
  void updatePlayerScore();

  // --- coins
  int getCollectiveBetAmount() const;
  void updateWinAmount(int numOfWinners);
  void updateWinAchievements();
  void TriggerPlayGameAchievements();
  // At the end of the game: the local winner's sound, bookkeeping and share of the pot.
  void settleGame();
  void onNewGame();

  // --- save and resume
  void saveGame();
  void onResume();
  void onResumeComplete();
  static std::string getConcatinatedCardStr(const std::vector<std::string>& codes);
  static std::vector<std::string> getCardsFromStr(const std::string& text);

  // --- computer seats
  void playAI(Player* player);
  void discardCardForPlayer(Player* player);

  void playClip(int clip, float volume = 1.f) const;
  // The HUD beside the table, when its scene is loaded.
  GameSceneUIController* hud() const;
  void showProgress(const std::string& text);
  void hideProgress();

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine playAIRoutine(Player* player);
  void showHeartBreak();
  void showPenalty(int seat);

  std::vector<std::function<void()>> unsubscribe_;
  struct Subs;
  std::unique_ptr<Subs> subs_;
};

}  // namespace hearts
