#pragma once
// One friend in the friends list: picture, name and an offline mark. At the table the row also
// offers a challenge, disabled, since a friend is never known to be online.
#include "backend/social/FriendItem.h"
#include "backend/social/RowPicture.h"
#include "engine/Math.h"
#include "backend/social/BaseCell.h"

namespace engine {
class Label;
class Node;
class Panel;
class Sprite;
}  // namespace engine

namespace hearts {

class UIButton;

class UIFriendItem : public BaseCell<FriendItemRef> {
 public:
  static constexpr float kHeight = 84;

  engine::Node* loader = nullptr;
  engine::Label* nameLabel = nullptr;
  engine::Sprite* profilePic = nullptr;
  engine::Panel* onlineStatusIcon = nullptr;
  engine::Color offlineColor = engine::Color::white();
  UIButton* challengeButton = nullptr;
  engine::Label* challengeButtonText = nullptr;
  engine::Vec2 challengeButtonPosition{0, 0};  // where the button starts, taken when the row is built

  static UIFriendItem* build(engine::Node* parent);

  void UpdateContent(const FriendItemRef& item) override;
  const FriendItemRef& item() const { return item_; }

 protected:
  void onEnable() override;

 private:
  engine::Routine pictureRoutine();

  FriendItemRef item_;
  RowPicture picture_{*this};
};

}  // namespace hearts
