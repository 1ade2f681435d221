#pragma once
// One invitable Facebook friend: a tick box, picture and name. A tap anywhere on the row ticks it.
#include "backend/social/FacebookInviteItem.h"
#include "backend/social/RowPicture.h"
#include "backend/social/BaseCell.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class UIFacebookInviteItem : public BaseCell<FacebookInviteItemRef> {
 public:
  static constexpr float kHeight = 84;

  engine::Node* loader = nullptr;
  engine::Node* tickMark = nullptr;
  engine::Label* nameLabel = nullptr;
  engine::Sprite* profilePic = nullptr;

  static UIFacebookInviteItem* build(engine::Node* parent);

  void UpdateContent(const FacebookInviteItemRef& item) override;
  void ToggleSelect();
  const FacebookInviteItemRef& item() const { return item_; }

 private:
  FacebookInviteItemRef item_;
  RowPicture picture_{*this};
};

}  // namespace hearts
