/*
 * Builds a seat widget as a small tree of nodes once, then refreshes it in place. show fills in
 * the name, the avatar and the stake text, while the other setters switch single parts or colours,
 * so the stake badge stays hidden until showBetAmount turns it on. Some parts are not kept as
 * members but found again by node name ("NamePlate", "Bet", "Status", "Picture"), so a name in
 * build and its lookup must change together.
 */
#include "Profile.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/GameSkinData.h"

namespace hearts {

using namespace engine;

namespace {
// Avatar colours for seats without a picture: warm, distinct, readable under a white initial.
const Color kAvatarColors[] = {Color::rgba8(196, 69, 54),  Color::rgba8(46, 110, 168), Color::rgba8(214, 150, 38),
                               Color::rgba8(112, 72, 160), Color::rgba8(36, 140, 110), Color::rgba8(180, 84, 130)};
}  // namespace

Profile* Profile::build(Node* parent, const std::string& name, Vec2 pos) {
  Node* root = parent->createChild(name);
  root->setLocalPosition(Vec3(pos));
  auto* p = root->addComponent<Profile>();
  // One colour per skin, picked by skinIndex in selectProfile. Both lists need the same length,
  // because the index is checked against mNormalColor alone.
  p->mNormalColor = {Color::rgba8(20, 60, 38, 220), Color::rgba8(40, 40, 60, 220)};
  p->mSelectedColor = {Color::rgba8(236, 190, 70, 255), Color::rgba8(120, 200, 255, 255)};
  p->mProfTextNormalColor = Color::rgba8(250, 244, 226);
  p->mProfTextSelectedColor = Color::rgba8(40, 28, 8);

  Node* frame = root->createChild("Frame");
  auto* ring = frame->addComponent<Panel>(p->mNormalColor[0], 38, Vec2{76, 76});
  Node* plate = root->createChild("NamePlate");
  plate->setLocalPosition({0, 52});
  auto* plateBg = plate->addComponent<Panel>(p->mNormalColor[0], 13, Vec2{132, 26});
  p->mProfileObjects = {ring, plateBg};
  p->mName = plate->addComponent<Label>("", 16, p->mProfTextNormalColor, true);
  p->mName->setBox({128, 26});
  p->mName->setWrap(false);
  // Names may be long; the plate is not.
  p->mName->setEllipsis(true);

  p->mAvatar = root->createChild("Avatar");
  p->mAvatar->addComponent<Panel>(kAvatarColors[0], 32, Vec2{64, 64});
  p->mInitial = p->mAvatar->addComponent<Label>("", 30, Color::white(), true);
  p->mInitial->setBox({64, 64});
  Node* picture = p->mAvatar->createChild("Picture");
  picture->addComponent<Sprite>("", Vec2{66, 66});
  picture->setActive(false);

  Node* badge = root->createChild("Bet");
  badge->setLocalPosition({46, -30});
  badge->addComponent<Panel>(Color::rgba8(150, 30, 30, 235), 11, Vec2{62, 22});
  p->mBetAmount = badge->addComponent<Label>("", 14, Color::rgba8(255, 236, 170), true);
  p->mBetAmount->setBox({60, 22});
  badge->setActive(false);

  Node* status = root->createChild("Status");
  status->setLocalPosition({0, 80});
  p->mPlayerStatusText = status->addComponent<Label>("", 14, Color(1, 1, 1, 0.85f));
  p->mPlayerStatusText->setBox({200, 22});
  status->setActive(false);
  return p;
}

void Profile::show(const std::string& name, int picture, int bet, bool /*local*/) {
  name_ = name;
  mName->setText(name);
  mInitial->setText(name.empty() ? "?" : firstCharacter(name));
  // The guest avatar at that position of the skin's list; without one, the initial on a colour.
  const auto& avatars = GameSkinData::currentGameData().guestAvatars;
  // A position below zero or past the end falls back to the initial: with 3 avatars, 0 to 2 draw a
  // picture, -1 and 3 do not.
  bool drawn = picture >= 0 && static_cast<size_t>(picture) < avatars.size();
  Node* pic = mAvatar->find("Picture");
  if (drawn) pic->getComponent<Sprite>()->setPicture("avatars/" + avatars[static_cast<size_t>(picture)] + ".png");
  pic->setActive(drawn);
  mInitial->setEnabled(!drawn);
  // Until avatar pictures arrive, a colour per name keeps the seats apart.
  size_t i = static_cast<size_t>(picture < 0 ? 0 : picture);
  // Each byte is folded in, so the same name and position give the same colour on every call. For
  // position 0 and "Al": 0 * 31 + 65 = 65, then 65 * 31 + 108 = 2123, and 2123 % 6 = 5 picks the
  // last colour. The cast keeps bytes above 127 from counting as negative where char is signed.
  for (char ch : name) i = i * 31 + static_cast<unsigned char>(ch);
  mAvatar->getComponent<Panel>()->color = kAvatarColors[i % 6];
  mBetAmount->setText(std::string("-").append(std::to_string(bet)));
  node()->find("NamePlate")->setActive(!name.empty());
}

void Profile::selectProfile(bool on) {
  selected_ = on;
  // An index outside the list uses entry 0; that covers a negative one too, since the cast turns
  // it into a huge number.
  size_t skin = static_cast<size_t>(skinIndex) < mNormalColor.size() ? skinIndex : 0;
  for (auto* part : mProfileObjects) part->color = on ? mSelectedColor[skin] : mNormalColor[skin];
  if (skinIndex == 0) mName->setColor(on ? mProfTextSelectedColor : mProfTextNormalColor);
}

std::string Profile::shownPicture() const {
  Node* pic = mAvatar ? mAvatar->find("Picture") : nullptr;
  // The sprite keeps its last picture when show hides the node, so the node's active flag has to
  // be asked before the path.
  if (!pic || !pic->activeSelf()) return "";
  auto* sprite = pic->getComponent<Sprite>();
  return sprite ? sprite->picture() : "";
}

void Profile::setVisible(bool on) { node()->setActive(on); }

void Profile::showBetAmount(bool on) { node()->find("Bet")->setActive(on); }

void Profile::setStatus(const std::string& text) {
  mPlayerStatusText->setText(text);
  node()->find("Status")->setActive(!text.empty());
}

}  // namespace hearts
