#pragma once
// One leaderboard row: standing, round picture, name (YOU for the player), games won.
#include "backend/social/LeaderboardItem.h"
#include "backend/social/RowPicture.h"
#include "backend/social/BaseCell.h"

namespace engine {
class Label;
class Node;
class Panel;
class Sprite;
}  // namespace engine

namespace hearts {

class UILeaderboardItem : public BaseCell<LeaderboardItemRef> {
 public:
  static constexpr double kFillDelay = 0.1;
  static constexpr int kNameSize = 30;
  static constexpr int kYouSize = 35;
  static constexpr float kHeight = 84;

  engine::Node* loader = nullptr;
  engine::Label* nameLabel = nullptr;
  engine::Label* standingLabel = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Sprite* profilePic = nullptr;
  engine::Sprite* pictureFrame = nullptr;  // takes the row's colour, the player's own row's too
  // Drawn under the YOU label: the text has no underlined face of its own.
  engine::Node* youUnderline = nullptr;
  engine::Panel* background = nullptr;
  engine::Panel* standingBadge = nullptr;

  // The row's widgets on a new child of `parent`, stretched across it.
  static UILeaderboardItem* build(engine::Node* parent);

  void UpdateContent(const LeaderboardItemRef& item) override;
  const LeaderboardItemRef& item() const { return item_; }

 private:
  void fill();

  LeaderboardItemRef item_;
  RowPicture picture_{*this};
};

}  // namespace hearts
