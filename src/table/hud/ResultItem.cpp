/*
 * Builds and drives one seat's result column. build creates the parts once with the marks hidden;
 * after that the column is only refilled. show writes the name, face and points but leaves crown,
 * glow and moon alone, so a reused column needs reset before show, and then setAsWinner or
 * shootTheMoon if the seat earned them. The winner's glow runs on an endless tween, which reset
 * has to stop.
 */
#include "table/hud/ResultItem.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "table/Profile.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"
#include "table/hud/HudStyle.h"

namespace hearts {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {
RectTransform top(float y, Vec2 size) { return RectTransform::fixed({0.5f, 0}, {0, y}, size); }
constexpr Color kMoonBlue = Color::rgba8(34, 48, 92);
constexpr Color kPenalty = Color::rgba8(196, 64, 54);
}  // namespace

ResultItem* ResultItem::build(Node* parent, int seat) {
  Node* n = UIBuild::node(parent, "Item" + std::to_string(seat), RectTransform::fixed({0.5f, 0.5f}, {0, 0}, kSize));
  auto* item = n->addComponent<ResultItem>();
  // The glow sits behind the plate, a little larger, so it reads as a gold rim.
  item->mWinAnim = UIBuild::panel(n, "WinGlow", RectTransform::fixed({0.5f, 0.5f}, {0, 0}, kSize + Vec2{16, 16}),
                                  UIPalette::gold, 26);
  item->mWinAnim->getComponent<engine::Panel>()->raycastTarget = false;
  Node* plate = UIBuild::panel(n, "Plate", RectTransform::stretch(), UIPalette::creamDim, 20);
  plate->getComponent<engine::Panel>()->raycastTarget = false;

  item->mAvatar = UIBuild::panel(n, "Avatar", top(62, {84, 84}), UIPalette::felt, 42);
  item->mAvatar->getComponent<engine::Panel>()->raycastTarget = false;
  item->mAvatarInitial = ownStyle(UIBuild::text(item->mAvatar, "Initial", RectTransform::stretch(), "", "text.round"),
                                  38, UIPalette::cream);
  // The picture sits inside the disc, so the felt rim still frames it as at the table.
  RectTransform inset = RectTransform::stretch();
  inset.setOffsets({4, 4}, {-4, -4});
  item->mAvatarPicture = UIBuild::node(item->mAvatar, "Picture", inset)->addComponent<engine::Sprite>();
  item->mAvatarPicture->node()->setActive(false);

  item->mMoon = UIBuild::panel(n, "Moon", top(36, {40, 40}), kMoonBlue, 20);
  // top() centres along x, so the badge is moved here: its centre is 44 right of and 26 above the
  // avatar's, which lets it overlap the edge of the disc.
  item->mMoon->rect().anchoredPosition = {44, 36};
  item->mMoon->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::text(item->mMoon, "Glyph", RectTransform::stretch(), "\xE2\x98\xBE", "text.labelLight"), 26,
           Color::rgba8(255, 232, 150));

  // Centred at y = 6 with a height of 52, the crown stands 20 pixels above the top of the column.
  item->mCrown = UIBuild::node(n, "Crown", top(6, {80, 52}));
  engine::Label* crown =
      ownStyle(UIBuild::text(item->mCrown, "Glyph", RectTransform::stretch(), "\xE2\x99\x9B", "text.title"), 46,
               UIPalette::gold);
  crown->setShadow(UIPalette::goldDeep, {0, 2});

  item->mName = ownStyle(UIBuild::text(n, "Name", top(128, {184, 32}), "", "text.label"), 20, UIPalette::ink);
  item->mName->setEllipsis(true);
  ownStyle(UIBuild::keyText(n, "RoundCaption", top(164, {184, 22}), LKeys::THISROUND, "text.small"), 17,
           UIPalette::inkSoft);
  item->mRoundPointsText =
      ownStyle(UIBuild::text(n, "RoundPoints", top(194, {184, 40}), "0", "text.heading"), 32, UIPalette::felt);
  Node* totalPlate = UIBuild::panel(n, "TotalPlate", top(258, {164, 64}), UIPalette::felt, 16);
  totalPlate->getComponent<engine::Panel>()->raycastTarget = false;
  UIBuild::keyText(totalPlate, "TotalCaption", top(14, {160, 20}), LKeys::TOTAL, "text.small");
  item->mTotalPointsText =
      ownStyle(UIBuild::text(totalPlate, "TotalPoints", top(42, {160, 34}), "0", "text.heading"), 28, UIPalette::cream);
  // The marks were just built visible; reset hides them until the seat earns one.
  item->reset();
  return item;
}

void ResultItem::show(const std::string& name, const Profile* seat, int roundPoints, int total) {
  node()->setActive(true);
  mName->setText(name);
  mAvatarInitial->setText(name.empty() ? "?" : engine::firstCharacter(name));
  // The same face as at the table; a seat without a picture keeps its initial on its colour.
  std::string picture = seat ? seat->shownPicture() : "";
  // The sprite keeps its last picture when the new seat has none; it is hidden below instead, and
  // the initial takes over.
  if (!picture.empty()) mAvatarPicture->setPicture(picture);
  mAvatarPicture->node()->setActive(!picture.empty());
  mAvatarInitial->setEnabled(picture.empty());
  // Without a seat, or without a Panel on its avatar, the disc keeps the colour it had before.
  if (seat && seat->mAvatar)
    if (auto* pic = seat->mAvatar->getComponent<engine::Panel>())
      mAvatar->getComponent<engine::Panel>()->color = pic->color;
  // A round of 5 reads "+5" in the penalty colour and 0 reads "0" in felt; a negative value brings
  // its own sign.
  mRoundPointsText->setText(roundPoints > 0 ? std::string("+").append(std::to_string(roundPoints))
                                            : std::to_string(roundPoints));
  mRoundPointsText->setColor(roundPoints > 0 ? kPenalty : UIPalette::felt);
  mTotalPointsText->setText(std::to_string(total));
}

void ResultItem::reset() {
  mRoundPointsText->setText("0");
  // The yoyo tween never ends by itself; left running it would go on changing the hidden glow and
  // be joined by a second one at the next win.
  engine::Tweens::instance().killTarget(mWinAnim);
  mCrown->setActive(false);
  mWinAnim->setActive(false);
  mMoon->setActive(false);
}

void ResultItem::setAsWinner() {
  mCrown->setActive(true);
  mWinAnim->setActive(true);
  mCrown->setLocalScale(0.2f);
  engine::Tweens::instance().scaleTo(mCrown, {1, 1}, 0.45).setEase(engine::Ease::OutBack);
  auto* glow = mWinAnim->getComponent<engine::Panel>();
  // The alpha goes from 1 to 0.35 in 0.8 seconds and back in another 0.8, without end. The lambda
  // holds a bare Panel pointer, so the tween must not outlast the node, which is what the life
  // token is passed for.
  engine::Tweens::instance()
      .value(mWinAnim, mWinAnim->lifeToken(), 1.f, 0.35f, 0.8, [glow](float a) { glow->color.a = a; })
      .setEase(engine::Ease::InOutQuad)
      .setLoops(-1, engine::LoopType::Yoyo);
}

void ResultItem::shootTheMoon() {
  mMoon->setActive(true);
  mMoon->setLocalScale(0.2f);
  engine::Tweens::instance().scaleTo(mMoon, {1, 1}, 0.4).setEase(engine::Ease::OutBack);
}

}  // namespace hearts
