/*
 * Builds a friend row once and then refills it for whichever record the list assigns to it.
 * UpdateContent sets the text and button at once and leaves the picture to a routine, which
 * onEnable also starts for a row that was inactive when it got its record. Because rows are
 * reused, work begun for the previous record is stopped before the new one is taken.
 */
#include "UIFriendItem.h"

#include "backend/social/RowAvatar.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "ui/Game.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIGraphic.h"
#include "ui/UIPalette.h"
#include "ui/UIText.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using place::at;
using place::centre;

UIFriendItem* UIFriendItem::build(Node* parent) {
  Node* n = UIBuild::node(parent, "FriendItem", RectTransform::stretch());
  auto* cell = n->addComponent<UIFriendItem>();
  n->addComponent<engine::Panel>(UIPalette::creamDim, 20);

  RowAvatar avatar = RowAvatar::build(n, 56, UIPalette::creamDim);
  cell->profilePic = avatar.picture;
  cell->loader = avatar.loader;
  // The loader's parent carries the picture too, so a dot placed on it keeps its place on the rim.
  Node* ring = cell->loader->parent();
  // The presence dot sits on the picture's rim, as on the table's seats.
  Node* status = UIBuild::panel(ring, "Status", at({1, 1}, {-8, -8}, {20, 20}), UIPalette::cream, 10);
  cell->onlineStatusIcon =
      UIBuild::panel(status, "Dot", centre({0, 0}, {14, 14}), UIPalette::inkSoft, 7)->getComponent<engine::Panel>();
  cell->offlineColor = UIPalette::inkSoft;

  RectTransform nameRect = RectTransform::stretch();
  // The right inset of 200 keeps long names clear of the challenge button, which is 176 wide; what
  // does not fit ends in an ellipsis.
  nameRect.setOffsets({106, 12}, {-200, -12});
  cell->nameLabel = UIBuild::text(n, "Name", nameRect, "", "text.label", HAlign::Left);
  cell->nameLabel->setEllipsis(true);

  cell->challengeButton = UIBuild::button(n, "Challenge", at({1, 0.5f}, {-100, 0}, {176, 52}), "button.secondary",
                                          LKeys::OFFLINE, nullptr, "text.button");
  cell->challengeButton->appearAnimation = false;
  cell->challengeButtonText = UIGraphic::firstLabel(cell->challengeButton->node());
  cell->challengeButtonPosition = cell->challengeButton->node()->rect().anchoredPosition;
  cell->challengeButton->node()->setActive(false);
  cell->picture_.attach(cell->profilePic, cell->loader);
  return cell;
}

void UIFriendItem::UpdateContent(const FriendItemRef& item) {
  // Stopped before item_ changes, so that a picture still on its way for the old record does not
  // land on the new one.
  picture_.stop();
  stopAllRoutines();
  item_ = item;
  if (!item_) return;
  // The made-up name is written into the record, not just the label, so the friend keeps it when
  // scrolled away and back.
  if (item_->name.empty()) item_->name = "Player_" + std::to_string(engine::Random::range(100, 999));
  nameLabel->setText(item_->name);
  if (item_->profileSprite.empty()) {
    profilePic->node()->setActive(false);
    picture_.setLoader(true);
  }
  onlineStatusIcon->color = offlineColor;
  Node* button = challengeButton->node();
  if (Game::uiScreen == UIScreens::GameplayScreen) {
    button->rect().anchoredPosition = challengeButtonPosition;
    button->setActive(true);
    challengeButton->ChangeButtonState(ButtonState::Disabled);
    if (challengeButtonText) challengeButtonText->setText(Game::GetLocTxt(LKeys::OFFLINE));
  } else {
    button->setActive(false);
  }
  // A routine is started only on an active row; otherwise onEnable starts it later from the stored
  // item_.
  if (isActiveAndEnabled()) startRoutine(pictureRoutine());
}

void UIFriendItem::onEnable() {
  if (item_) startRoutine(pictureRoutine());
}

engine::Routine UIFriendItem::pictureRoutine() {
  // A row enabled before the list gave it a record waits for one.
  if (!item_) co_await engine::WaitFrames{1};
  // The record may still be missing after the wait, and the picture lookup needs one.
  if (!item_) co_return;
  picture_.showPerson(RowPicture::of(item_), RowPicture::Kind::Friend);
}

}  // namespace hearts
