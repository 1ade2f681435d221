#pragma once
// The last trick taken, on demand: a tap on its winner's trick pile or on the chip shows its cards
// face up in playing order, each with the name of who played it and the winner's marked, until the
// next card is played. The match holds the trick; this only shows it.
#include <array>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class Card;
class CardManager;
class GameScene;

class LastTrickPanel : public engine::Component {
 public:
  static constexpr int kMaxCards = 4;

  // The chip and the panel under `parent`, and a tap area on each of the table's trick piles.
  static LastTrickPanel* build(engine::Node* parent, GameScene* game, CardManager* cards);

  // A trick of this round has been completed.
  bool available() const;
  bool shown() const;
  void show();
  void hide();
  void toggle();
  // Only the pile the last trick went to shows it.
  void onPileTapped(int seat);

  engine::Node* chip() const { return chip_; }
  engine::Node* panel() const { return panel_; }
  struct Slot {
    engine::Node* node = nullptr;
    engine::Node* mark = nullptr;  // behind the winner's card
    Card* card = nullptr;
    engine::Label* name = nullptr;
  };
  const Slot& slot(int i) const { return slots_[i]; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  GameScene* game_ = nullptr;
  engine::Node* chip_ = nullptr;
  engine::Node* panel_ = nullptr;
  std::array<Slot, kMaxCards> slots_{};
  int cardsWhenShown_ = -1;
  engine::Event<const void*>::Subscription opened_;
};

}  // namespace hearts
