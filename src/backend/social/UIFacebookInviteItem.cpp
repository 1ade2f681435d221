/*
 * Builds an invite row and binds it to records as the list reuses it. The selection lives in the
 * record, not the row, so a tick survives the row being given to another friend and back. A tap
 * flips that flag, redraws the tick and reports the new state with the friend's invite token to
 * FacebookManager.
 */
#include "UIFacebookInviteItem.h"

#include "backend/FacebookManager.h"
#include "backend/social/RowAvatar.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"
#include "ui/UIText.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using place::at;
using place::centre;

UIFacebookInviteItem* UIFacebookInviteItem::build(Node* parent) {
  Node* n = UIBuild::node(parent, "InviteItem", RectTransform::stretch());
  auto* cell = n->addComponent<UIFacebookInviteItem>();
  auto* bg = n->addComponent<engine::Panel>(UIPalette::creamDim, 20);
  bg->raycastTarget = true;
  auto* tap = n->addComponent<UIButton>();
  tap->appearAnimation = false;
  tap->SCALETO = {0.98f, 0.98f};
  // A press darkens the row and gives it back its own colour, which its picture's frame matches.
  tap->defaultColor = UIPalette::creamDim;
  tap->buttonPressedColor = engine::Color::rgba8(222, 204, 162);
  tap->onButtonPressAction += [cell] { cell->ToggleSelect(); };

  Node* box = UIBuild::panel(n, "TickBox", at({0, 0.5f}, {46, 0}, {44, 44}), UIPalette::felt, 10);
  Node* inner = UIBuild::panel(box, "Inside", centre({0, 0}, {36, 36}), UIPalette::cream, 7);
  cell->tickMark = UIBuild::panel(inner, "Tick", RectTransform::stretch(), UIPalette::gold, 7);
  engine::Label* tick = UIBuild::text(cell->tickMark, "Mark", RectTransform::stretch(), "\xE2\x9C\x93", "text.heading");
  tick->node()->getComponent<UIText>()->style = nullptr;
  tick->setSize(28);
  tick->setBold(true);
  tick->setColor(UIPalette::ink);

  // Centred at 124 and 68 wide, the avatar spans 90 to 158, between the tick box, which ends at
  // 68, and the name, which starts at 174.
  RowAvatar avatar = RowAvatar::build(n, 124, UIPalette::creamDim);
  cell->profilePic = avatar.picture;
  cell->loader = avatar.loader;

  RectTransform nameRect = RectTransform::stretch();
  nameRect.setOffsets({174, 12}, {-24, -12});
  cell->nameLabel = UIBuild::text(n, "Name", nameRect, "", "text.label", HAlign::Left);
  cell->nameLabel->setEllipsis(true);
  cell->tickMark->setActive(false);
  // Without this the picture helper has no sprite or loader to work on, and its calls would change
  // nothing on screen.
  cell->picture_.attach(cell->profilePic, cell->loader);
  return cell;
}

void UIFacebookInviteItem::UpdateContent(const FacebookInviteItemRef& item) {
  // Comes before the new record is taken, so an answer for the previous friend cannot land here;
  // it applies to a null item too.
  picture_.stop();
  item_ = item;
  if (!item_) return;
  tickMark->setActive(item_->selected);
  nameLabel->setText(item_->friendName);
  // Hides the previous friend's picture while this one's is awaited.
  if (item_->profileSprite.empty()) {
    profilePic->node()->setActive(false);
    picture_.setLoader(true);
  }
  // A row that is not active is still bound, but starts no download.
  if (isActiveAndEnabled()) picture_.showInvite(item_);
}

void UIFacebookInviteItem::ToggleSelect() {
  // A row without a record ignores taps.
  if (!item_) return;
  item_->selected = !item_->selected;
  tickMark->setActive(item_->selected);
  FacebookManager::instance().OnPlayerSelected(item_->selected, item_->inviteToken);
}

}  // namespace hearts
