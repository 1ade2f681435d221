#pragma once
// The result panel of the game-over screen: a column per seat with the round's points and the
// totals, the line naming who shot the moon in the round, the countdown to the next round (offline
// with a button that ends it), and at the end of the game the winners' crowns, the win or loss
// banner, the coins the settlement paid and the new-game button.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class GameScene;
class ResultItem;
class UIButton;

class UIGameOverPanel : public engine::Component {
 public:
  UIGameOverPanel() { skipUpdates(); }
  // Builds the panel's card on the game-over screen with what its buttons do.
  static UIGameOverPanel* build(engine::Node* screen, std::function<void()> onNewGame, std::function<void()> onHome,
                                std::function<void()> onContinue);

  engine::Node* winAnimationScreen = nullptr;
  engine::Node* looseAnimationScreen = nullptr;
  engine::Node* winAnimation = nullptr;
  engine::Node* loseAnimation = nullptr;
  engine::Node* mHomeBtn = nullptr;
  engine::Node* mResultItemContainer = nullptr;
  UIButton* mNewGameBtn = nullptr;
  engine::Label* mNewGameButtonText = nullptr;
  engine::Node* mNewGameNotice = nullptr;
  engine::Label* mNewGameNoticeText = nullptr;
  // Between rounds, offline: starts the next round without waiting for the countdown.
  UIButton* mContinueBtn = nullptr;
  // "<name> — Shot the moon", in a round where somebody did.
  engine::Label* mMoonText = nullptr;
  // At the end: the coins the settlement paid the local player.
  engine::Node* mCoinsWon = nullptr;
  engine::Label* mCoinsWonText = nullptr;
  std::vector<ResultItem*> mResItems;
  engine::Label* mRoundText = nullptr;
  engine::Label* mMatchPointsText = nullptr;
  // The table whose results show; set by the HUD before Init.
  GameScene* mGameScene = nullptr;

  // Opens the panel on the table's current results. `won` and `showNewGame` change nothing: the
  // table itself says whether the game is over and who won.
  void Init(bool won, bool showNewGame, int round);
  void resetResItems();
  void onPhotonNewGameEvent(int seconds);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void fill();
  void layOut(int shown);
  // The bottom row, right to left: `buttons` (with their widths) against the right edge, and the
  // status plate (countdown or coins won) in the room they leave.
  void layOutBottomRow(std::initializer_list<std::pair<engine::Node*, float>> buttons);
  void showMoon(const std::string& name);
  void showBanner(bool won);

  engine::Event<int>::Subscription countdown_;
};

}  // namespace hearts
