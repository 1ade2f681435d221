#pragma once
// The table as it stands before the game's rules arrive: the felt, the deck stack, and a freshly
// shuffled deck dealt face up in four rows. A tap on the felt gathers and deals a new deck.
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"

namespace hearts {

class Card;
class Deck;

class DeckPreview : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr double kFlight = 0.3;  // one card's flight from the stack
  static constexpr float kScale = 0.62f;

  // Builds the table under `parent` (which spans the screen).
  static DeckPreview* build(engine::Node* parent);
  void deal();
  const std::vector<Card*>& cards() const { return cards_; }
  int deals() const { return deals_; }

  void onPointerClick(const engine::PointerEvent&) override;

 protected:
  void start() override;

 private:
  engine::Routine dealRoutine();
  engine::Vec2 slot(int index) const;

  Deck* deck_ = nullptr;
  engine::Node* cardLayer_ = nullptr;
  engine::Node* stack_ = nullptr;
  std::vector<Card*> cards_;
  int deals_ = 0;
  int routine_ = 0;
};

}  // namespace hearts
