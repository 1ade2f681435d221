#pragma once
// The result panel of the game-over screen: a column per seat with the round's points and the
// totals, the moon of the round, the countdown to the next round, and at the end of the game the
// winners' crowns, the win or loss banner and the new-game button.
#include <functional>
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
  // Builds the panel's card on the game-over screen with what its two buttons do.
  static UIGameOverPanel* build(engine::Node* screen, std::function<void()> onNewGame, std::function<void()> onHome);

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
  void showBanner(bool won);

  engine::Event<int>::Subscription countdown_;
};

}  // namespace hearts
