/*
 * Builds a leaderboard row and refills it as the list recycles it. UpdateContent only stores the
 * record and schedules fill, which writes the texts, colours and picture from item_ after a short
 * delay. A row given another record before the delay ends drops the earlier fill, so rows rushing
 * past in a fast scroll do not each start a picture request.
 */
#include "UILeaderboardItem.h"

#include "backend/PlayerProfile.h"
#include "backend/social/RowAvatar.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "ui/Game.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"
#include "ui/UIText.h"

namespace hearts {

using engine::Color;
using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using place::at;
using place::centre;

namespace {

// The first three standings wear medal colours; the rest the table's green.
Color badgeColour(int position) {
  switch (position) {
    case 1: return UIPalette::gold;
    case 2: return Color::rgba8(176, 184, 192);
    case 3: return Color::rgba8(196, 126, 72);
    default: return UIPalette::felt;
  }
}

// Marks the player's own row, on both the background and the picture frame.
constexpr Color kOwnRow = Color::rgba8(250, 216, 140);

engine::Label* plainText(Node* parent, const std::string& name, const RectTransform& rect, const char* style,
                         HAlign align) {
  engine::Label* l = UIBuild::text(parent, name, rect, "", style, align);
  // Sized and coloured by the row itself, in every language alike.
  l->node()->getComponent<UIText>()->style = nullptr;
  return l;
}

}  // namespace

// Sets up only what stays the same for every record; the texts, row colour and badge colour are
// left to fill.
UILeaderboardItem* UILeaderboardItem::build(Node* parent) {
  Node* n = UIBuild::node(parent, "LeaderboardItem", RectTransform::stretch());
  auto* cell = n->addComponent<UILeaderboardItem>();
  cell->background = n->addComponent<engine::Panel>(UIPalette::creamDim, 20);

  Node* badge = UIBuild::panel(n, "Standing", at({0, 0.5f}, {50, 0}, {56, 56}), UIPalette::felt, 28);
  cell->standingBadge = badge->getComponent<engine::Panel>();
  cell->standingLabel = plainText(badge, "Label", centre({0, 0}, {56, 40}), "text.labelLight", HAlign::Center);
  cell->standingLabel->setSize(24);
  cell->standingLabel->setBold(true);
  cell->standingLabel->setColor(UIPalette::cream);

  RowAvatar avatar = RowAvatar::build(n, 126, UIPalette::creamDim);
  cell->profilePic = avatar.picture;
  cell->pictureFrame = avatar.frame;
  cell->loader = avatar.loader;

  RectTransform nameRect = RectTransform::stretch();
  nameRect.setOffsets({176, 12}, {-150, -12});
  cell->nameLabel = plainText(n, "Name", nameRect, "text.label", HAlign::Left);
  cell->nameLabel->setEllipsis(true);
  cell->nameLabel->setColor(UIPalette::ink);
  cell->youUnderline = UIBuild::panel(n, "Underline", at({0, 0.5f}, {216, 24}, {80, 3}), UIPalette::red, 1);

  Node* score = UIBuild::panel(n, "Score", at({1, 0.5f}, {-76, 0}, {124, 52}), UIPalette::cream, 16);
  cell->scoreLabel = plainText(score, "Label", centre({0, 0}, {120, 44}), "text.heading", HAlign::Center);
  cell->scoreLabel->setSize(28);
  cell->scoreLabel->setBold(true);
  cell->scoreLabel->setColor(UIPalette::ink);

  cell->picture_.attach(cell->profilePic, cell->loader);
  // Hidden until fill finds that the row is the player's own.
  cell->youUnderline->setActive(false);
  return cell;
}

void UILeaderboardItem::UpdateContent(const LeaderboardItemRef& item) {
  picture_.stop();
  // Together with stopping the picture, this keeps anything begun for the old record from reaching
  // the row after item_ changes.
  cancelInvoke("fill");
  item_ = item;
  // Until the fill, the row must not go on showing the face of the record it had before.
  if (item_ && item_->profileSprite.empty() && profilePic) profilePic->node()->setActive(false);
  invoke("fill", kFillDelay, [this] { fill(); });
}

void UILeaderboardItem::fill() {
  if (!item_) return;
  LeaderboardItem& it = *item_;
  // Kept in the record, so a nameless player shows the same made-up name each time the row is
  // filled again.
  if (it.name.empty()) it.name = "Player_" + std::to_string(engine::Random::range(100, 999));
  // Two empty ids would compare equal, so a row without an id is never taken for the player's.
  const bool you = !it.playfabID.empty() && it.playfabID == PlayerProfile::playFabID;
  nameLabel->setText(you ? Game::GetLocTxt(LKeys::YOU) : it.name);
  // A recycled row may have been the player's before, so size, weight and colours are set in both
  // cases.
  nameLabel->setSize(you ? kYouSize : kNameSize);
  nameLabel->setBold(you);
  if (background) background->color = you ? kOwnRow : UIPalette::creamDim;
  if (pictureFrame) pictureFrame->color = you ? kOwnRow : UIPalette::creamDim;
  if (youUnderline) {
    youUnderline->setActive(you);
    // The text can be wider than its label and be cut with an ellipsis, so the line is no longer
    // than the label itself.
    const float width = std::min(nameLabel->preferredSize().x, nameLabel->node()->localRect().w);
    youUnderline->rect().sizeDelta.x = width;
    // The line is placed by its centre, while the name starts 176 from the left: a width of 80
    // gives 176 + 40 = 216, the position it was built with.
    youUnderline->rect().anchoredPosition.x = 176 + width / 2;
  }
  standingLabel->setText(std::to_string(it.position));
  scoreLabel->setText(std::to_string(it.score));
  standingLabel->node()->rect().anchoredPosition = {0, 0};
  scoreLabel->node()->rect().anchoredPosition = {0, 0};
  if (standingBadge) standingBadge->color = badgeColour(it.position);
  if (it.profileSprite.empty()) picture_.setLoader(true);
  if (isActiveAndEnabled()) picture_.showPerson(RowPicture::of(item_), RowPicture::Kind::Leaderboard);
}

}  // namespace hearts
