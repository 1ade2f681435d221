#pragma once
// The table's HUD controller: the gameplay bar (round, pot, points, coins), the pause screen with
// the music and sound switches, leaving the table (saved when offline), the result screen with the
// next round or the new game from it, the rules and how-to-play windows, and the table chat.
#include <cstdint>

#include "engine/Event.h"
#include "ui/UIController.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class GameScene;
class UIChatPopup;
class UIGameOverPanel;
class UIToggle;

class GameSceneUIController : public UIController {
 public:
  static constexpr double kCountSeconds = 1.0;
  static constexpr double kCountDelay = 0.1;
  static constexpr double kExitAdvertDelay = 0.3;

  engine::Label* gamePlayScreenCoinsLabel = nullptr;
  engine::Label* pingLabel = nullptr;
  engine::Label* mBetAmount = nullptr;
  engine::Label* mPointsYOU = nullptr;
  engine::Label* mRound = nullptr;
  engine::Node* chipsAnimation = nullptr;
  UIToggle* toggleMusicTickMark = nullptr;
  UIToggle* toggleSFXTickMark = nullptr;
  UIGameOverPanel* mGameOverPanel = nullptr;
  engine::Node* mChatButton = nullptr;
  UIChatPopup* mChatPopup = nullptr;
  engine::Label* rulesText = nullptr;
  engine::Label* howToPlayText = nullptr;
  bool gamePaused = false;

  void InitApp() override;
  void HandleBack() override;

  // --- called by the table
  void updateBetAmount(int totalBet, bool isAnimate);
  void updateRound(int round);
  void updatePoints(int pointsYou, int pointsOppnt);
  // The result screen on the table's results; the panel opens once the screen is in place.
  void showResults(GameScene* table, bool gameOver);
  // Back to the gameplay bar after the results.
  void showGameplay();
  void showChatButton();
  void HideChatWindow();
  void hideGameplayScene();
  void TriggerPlayGameAchievements();
  // Too few coins for another game: offer a video when one is ready, else go to the menu.
  void ShowNoCoinsDialog();

  // --- bound to buttons
  void TogglePauseScreen();
  void ToggleMusic();
  void ToggleSFX();
  // Asks before leaving the table; QUIT saves an offline game and goes back to the intro scene.
  void QuitGame(bool foreceQuit);
  void onHomeBtnTap();
  void QuitToMainMenu();
  void ContinueToMenu();
  void RetryGame();
  // Between rounds, offline: the next round now rather than at the countdown's end.
  void ContinueToNextRound();
  // Shares a link to the game through Facebook's share dialog.
  void ShareGame();
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void ShowScoreSheetWindow();
  void ShowChatWindow();

  // The balance the coin label is counting to.
  int shownCoins() const { return coinsTarget_; }
  // The table beside this HUD, if its scene is loaded.
  static GameScene* table();
  // Offline, the table waits while the pause screen or the quit question is up.
  static void holdTable(bool held);

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  void syncTicks();
  void onCoinsChanged(int from, int to);
  void countLabel(engine::Label* label, int from, int to);
  void playChips();
  void leaveTable();
  void fillHelpTexts();
  void saveOfflineGame();
  // Runs `next` once no panel animation holds the transition lock.
  void whenUnlocked(const char* name, std::function<void()> next);

  int coinsTarget_ = 0;
  // What the last look at the balance saw: the preferences' revision and whether the balance was
  // the account's (backend) one.
  std::uint64_t coinsSeenRevision_ = 0;
  bool coinsSeenBackend_ = true;
  engine::Event<int, int>::Subscription onlineCoins_, offlineCoins_;
  engine::Event<int>::Subscription xp_;
  engine::Event<>::Subscription language_;
  engine::Event<int, int>::Subscription roundShown_;
  engine::Event<int, bool>::Subscription potShown_;
  engine::Event<GameScene&, bool>::Subscription results_;
  engine::Event<>::Subscription gameplay_, noCoins_;
  engine::Event<>::Subscription dealt_;
  engine::Event<const std::string&, const std::string&>::Subscription chat_;
};

}  // namespace hearts
