#pragma once
// The round's results on a plain panel: each seat's round points and total, the moon, and the
// countdown to the next round; at the end of a game, the winners and a new game.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class GameScene;

class RoundResultPanel : public engine::Component {
 public:
  static RoundResultPanel* build(engine::Node* parent);
  void show(GameScene& scene, bool gameOver);
  void hide();
  void onCountdown(int seconds);
  const std::vector<engine::Label*>& rows() const { return rows_; }
  engine::Label* title = nullptr;
  engine::Label* footer = nullptr;
  engine::Node* newGame = nullptr;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<engine::Label*> rows_;
  engine::Event<int>::Subscription countdown_;
};

}  // namespace hearts
