#pragma once
// The how-to-play window's little hand: a row of real cards in which, over and over, a pointer
// picks a stray card and slides it in beside its suit, and the group it joins lights up. The
// row's children are its cards only, so a card's place in the hand is its child position.
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Node;
}

namespace hearts {

class HandArrangeDemo : public engine::Component {
 public:
  static constexpr float kStep = 50;    // between the cards of the row
  static constexpr float kOffset = 10;  // the first card's x
  static constexpr double kAlignSeconds = 0.3;
  static constexpr int kRaisedPosition = 11;  // the end of the row: drawn over the others
  static constexpr double kSlideDelay = 0.2;
  static constexpr double kSlideSeconds = 0.8;
  static constexpr double kRestoreAt = 7.0;
  static constexpr double kRepeatDelay = 2.0;

  // One card taken and put in its place: when the pointer shows and the card rises, when it
  // starts to slide, the child whose x it slides to and the child position it ends at.
  struct Move {
    const char* code;
    double pickAt, slideAt;
    int slideToChild, placeAt;
  };
  static constexpr std::array<Move, 2> kMoves{{{"3,c,", 2.0, 2.6, 2, 2}, {"5,h,", 4.5, 5.0, 5, 6}}};
  // The hand as dealt, in card-list order: the two strays sit away from their suits.
  static constexpr std::array<const char*, 12> kHand{"k,c,", "8,c,", "5,h,", "q,s,", "10,h,", "7,h,",
                                                     "9,d,", "4,s,", "3,c,", "j,d,", "2,s,",  "a,d,"};

  // Builds the row (at `scale`) with its pointers and highlights under `panel`, the row's origin
  // at `origin` in the panel's space.
  static HandArrangeDemo* build(engine::Node* panel, engine::Vec2 origin, float scale);

  // The cards in card-list order.
  const std::vector<engine::Node*>& cards() const { return cards_; }
  engine::Node* mover(int move) const { return movers_.at(move); }
  engine::Node* pointer(int i) const { return pointers_.at(i); }
  engine::Node* colourSet(int i) const { return colourSets_.at(i); }
  // Whether the next round of the demonstration is on its way, and the game time the current one
  // began at.
  bool running() const { return running_; }
  double startedAt() const { return startedAt_; }

  // Slides every child to its place in the row; in card-list order, the children are put back in
  // that order first.
  void realign(bool cardListOrder);

 protected:
  void onEnable() override;
  void start() override;
  void update(float dt) override;

 private:
  void runSequence();
  void pick(int move);
  void slide(int move);
  void restore();

  std::vector<engine::Node*> cards_;
  std::array<engine::Node*, kMoves.size()> movers_{};
  std::array<engine::Node*, kMoves.size()> pointers_{};
  std::array<engine::Node*, kMoves.size()> colourSets_{};
  bool started_ = false;
  bool running_ = false;
  double startedAt_ = 0;
};

}  // namespace hearts
