#pragma once
// The score sheet window: a column per seat under its name, a row per finished round with the
// points it gave (the moon's shooter marked), and the totals. It reads the match beside the HUD
// on every frame it is open, so a round closed behind it shows at once.
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace match {
class Match;
}

namespace hearts {

class GameSceneUIController;

class ScoreSheet : public engine::Component {
 public:
  static constexpr int kMaxSeats = 4;
  // Rows the card has room for; a longer game folds its earliest rounds into the first row, so
  // that the latest rounds and the totals stay in view.
  static constexpr int kRowCapacity = 12;

  // One line of the sheet: the rounds it covers (first to last: more than one for folded rounds
  // and for the rounds a resumed game brings as one sum), the points each seat took in them, and
  // the seat that shot the moon (-1: nobody, or more than one round).
  struct Line {
    int first = 0, last = 0;
    std::array<int, kMaxSeats> points{};
    int moonSeat = -1;
    bool operator==(const Line&) const = default;
  };
  struct Content {
    std::vector<std::string> names;
    std::vector<Line> lines;
    std::array<int, kMaxSeats> totals{};
    bool operator==(const Content&) const = default;
  };
  // What the sheet shows for a match, in at most `capacity` lines.
  static Content contentOf(const match::Match& m, int capacity = kRowCapacity);

  // Builds the window under the canvas, with its button on the gameplay bar and on the pause
  // screen (both screens are built before it).
  static ScoreSheet* build(GameSceneUIController& c, engine::Node* canvas);

  // --- what is on screen
  int shownLines() const;
  int shownSeats() const;
  std::string nameText(int seat) const;
  std::string roundsText(int line) const;
  std::string pointsText(int line, int seat) const;
  bool moonShown(int line, int seat) const;
  std::string totalText(int seat) const;
  bool emptyNoticeShown() const;

 protected:
  void onEnable() override;
  void update(float dt) override;

 private:
  struct RowView {
    engine::Node* node = nullptr;
    engine::Label* rounds = nullptr;
    std::array<engine::Label*, kMaxSeats> points{};
    std::array<engine::Node*, kMaxSeats> moons{};
  };
  void follow();
  void show(const Content& content);
  void placeColumns(int seats);

  std::array<engine::Label*, kMaxSeats> names_{};
  std::vector<RowView> rows_;
  std::array<engine::Label*, kMaxSeats> totals_{};
  engine::Node* empty_ = nullptr;
  Content shown_;
  bool filled_ = false;
};

}  // namespace hearts
