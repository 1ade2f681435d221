#pragma once
// The cards the local seat passed and those it received, with the round's direction: once the
// exchange has been shown, a chip by the local hand opens them until the next deal. The match holds
// the passes; this only shows them.
#include <array>

#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/LKeys.h"

namespace engine {
class Node;
}

namespace hearts {

class Card;
class GameScene;
class UILocalizedText;

class PassSummaryPanel : public engine::Component {
 public:
  static constexpr int kPassSize = 3;

  static PassSummaryPanel* build(engine::Node* parent, GameScene* game);

  // The words for passing to, and receiving from, a seat of the table (1 left, 2 top, 3 right;
  // at three seats seat 2 is the player's right-hand neighbour).
  static LKeys passedTo(int seat, int seats);
  static LKeys receivedFrom(int seat, int seats);

  // This round's passes have been made and their exchange shown.
  bool available() const;
  bool shown() const;
  void show();
  void hide();
  void toggle();

  engine::Node* chip() const { return chip_; }
  engine::Node* panel() const { return panel_; }
  // Column 0 holds what the local seat passed, column 1 what it received.
  struct Column {
    UILocalizedText* heading = nullptr;
    std::array<Card*, kPassSize> cards{};
  };
  const Column& column(int i) const { return columns_[i]; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  GameScene* game_ = nullptr;
  engine::Node* chip_ = nullptr;
  engine::Node* panel_ = nullptr;
  std::array<Column, 2> columns_{};
  int exchangeRound_ = -1;  // the round whose exchange the table has shown
  int cardsWhenShown_ = -1;
  engine::Event<>::Subscription exchanged_;
  engine::Event<const void*>::Subscription opened_;
};

}  // namespace hearts
