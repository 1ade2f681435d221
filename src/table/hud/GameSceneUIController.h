#pragma once
// The table's HUD controller. The screens are shells for now: the gameplay bar with its labels,
// the pause screen with working music and sound switches, and the game-over page.
#include "engine/Event.h"
#include "ui/UIController.h"

namespace engine {
class Label;
}

namespace hearts {

class UIToggle;

class GameSceneUIController : public UIController {
 public:
  engine::Label* gamePlayScreenCoinsLabel = nullptr;
  engine::Label* pingLabel = nullptr;
  engine::Label* mBetAmount = nullptr;
  engine::Label* mPointsYOU = nullptr;
  engine::Label* mRound = nullptr;
  UIToggle* toggleMusicTickMark = nullptr;
  UIToggle* toggleSFXTickMark = nullptr;
  bool gamePaused = false;

  void InitApp() override;
  void HandleBack() override;

  void TogglePauseScreen();
  void ToggleMusic();
  void ToggleSFX();
  // Asks before leaving the table; QUIT goes back to the intro scene.
  void QuitGame(bool foreceQuit);
  void ContinueToMenu();
  void updateRound(int round);
  void updatePoints(int pointsYou, int pointsOppnt);
  void updateBetAmount(int totalBet, bool isAnimate);

 private:
  void syncTicks();
};

}  // namespace hearts
