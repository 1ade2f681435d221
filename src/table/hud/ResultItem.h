#pragma once
// One seat's column on the result panel: avatar, name, the round's points and the running total,
// and the marks of the round (moon) and of the game (crown and the winner's glow).
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class Profile;

class ResultItem : public engine::Component {
 public:
  ResultItem() { skipUpdates(); }
  static constexpr engine::Vec2 kSize{196, 300};
  static ResultItem* build(engine::Node* parent, int seat);

  engine::Node* mAvatar = nullptr;
  engine::Label* mAvatarInitial = nullptr;
  engine::Sprite* mAvatarPicture = nullptr;
  engine::Label* mName = nullptr;
  engine::Label* mRoundPointsText = nullptr;
  engine::Label* mTotalPointsText = nullptr;
  engine::Node* mCrown = nullptr;
  engine::Node* mWinAnim = nullptr;
  engine::Node* mMoon = nullptr;

  // Fills the column; the avatar copies the picture shown at the seat.
  void show(const std::string& name, const Profile* seat, int roundPoints, int total);
  void reset();
  void setAsWinner();
  void shootTheMoon();
};

}  // namespace hearts
