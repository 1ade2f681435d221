/*
 * Flies the banner dialog and its store button in and out, and opens the advertised address on a
 * tap. InitWindow() is the way in: it fits the picture, keeps the address and starts the entry
 * tweens. Closing plays the way back, then hides the window and restores the rest positions that
 * Created() recorded, so Created() must run before either movement.
 */
#include "promo/UIVarnoAdsPanel.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "ui/UIButton.h"
#include "ui/UIServices.h"

namespace hearts {

using engine::Ease;
using engine::Tweens;

void UIVarnoAdsPanel::Created() {
  if (visitStoreButton) visitStoreButtonInitPos = visitStoreButton->rect().anchoredPosition;
  if (dialog) dialogInitPos = dialog->rect().anchoredPosition;
}

// Subscriptions last only while the panel is enabled. A button that is null at this moment is
// skipped until the next enabling.
void UIVarnoAdsPanel::onEnable() {
  if (checkOutButton) checkOutSub_ = checkOutButton->onButtonPress.subscribe([this] { OnCheckOutButtonTap(); });
  if (closeButton) closeSub_ = closeButton->onButtonPress.subscribe([this] { OnCloseButtonTap(); });
}

void UIVarnoAdsPanel::onDisable() {
  checkOutSub_.reset();
  closeSub_.reset();
}

void UIVarnoAdsPanel::PlaceBanner(engine::Sprite& banner, std::shared_ptr<engine::Texture> picture) {
  engine::Node* frame = banner.node()->parent();
  engine::Vec2 room = frame ? frame->rect().sizeDelta : banner.node()->rect().sizeDelta;
  // The smaller ratio keeps the whole picture in view: 1024 by 500 in a frame of 860 by 456 gives
  // min(0.84, 0.91), so about 860 by 420. Small pictures are enlarged the same way. With no
  // picture, or one of zero size, the banner keeps its present size.
  if (picture && picture->width() > 0 && picture->height() > 0) {
    float scale =
        std::min(room.x / static_cast<float>(picture->width()), room.y / static_cast<float>(picture->height()));
    banner.node()->rect().sizeDelta = {static_cast<float>(picture->width()) * scale,
                                       static_cast<float>(picture->height()) * scale};
  }
  // Moved last, because the lines above still read the picture's size.
  banner.setTexture(std::move(picture));
}

void UIVarnoAdsPanel::InitWindow(std::shared_ptr<engine::Texture> sprite, const std::string& url) {
  downloadURL = url;
  if (adBannerImage) PlaceBanner(*adBannerImage, std::move(sprite));
  PlayEntry();
}

// Fade and dialog run from 0 to 0.5 s, the store button from 0.2 to 0.7 s, and the close button
// turns once from 0.5 to 1.5 s.
void UIVarnoAdsPanel::PlayEntry() {
  Tweens& t = Tweens::instance();
  engine::Node* root = node();
  engine::Group* group = panel;
  if (group) {
    // Zeroed before the window is activated, so it does not flash at full opacity.
    group->alpha = 0;
    t.value(group, lifeToken(), 0, 1, TWEENINTIME, [group](float a) { group->alpha = a; })
        .setEase(Ease::Linear)
        .onStart([root] { root->setActive(true); });
  } else {
    root->setActive(true);
  }
  if (dialog) {
    dialog->rect().anchoredPosition = kDialogAway;
    t.anchoredMove(dialog, dialogInitPos, TWEENINTIME).setEase(Ease::OutBack);
  }
  if (visitStoreButton) {
    visitStoreButton->rect().anchoredPosition = kButtonAway;
    t.anchoredMove(visitStoreButton, visitStoreButtonInitPos, TWEENINTIME).setEase(Ease::OutBack).setDelay(0.2);
  }
  if (closeStoreButton) {
    // The last showing ended at 360; without this reset the turn to 360 would have no distance to
    // cover.
    closeStoreButton->setLocalRotation(0);
    t.rotateLocal(closeStoreButton, 360, 2 * TWEENINTIME).setEase(Ease::OutBack).setDelay(TWEENINTIME);
  }
}

void UIVarnoAdsPanel::OnCloseButtonTap() {
  Tweens& t = Tweens::instance();
  if (dialog) {
    // Jumps to rest first, so an exit begun during the entry starts from a known place.
    dialog->rect().anchoredPosition = dialogInitPos;
    t.anchoredMove(dialog, kDialogAway, TWEENINTIME).setEase(Ease::InOutBack);
  }
  if (visitStoreButton) {
    visitStoreButton->rect().anchoredPosition = visitStoreButtonInitPos;
    t.anchoredMove(visitStoreButton, kButtonAway, TWEENINTIME).setEase(Ease::InOutBack);
  }
  engine::Node* root = node();
  engine::Group* group = panel;
  // Captures pointers and positions by value, not the panel itself, as it runs when the fade
  // completes. Without a group there is no fade to wait for, and it runs at once.
  auto hide = [root, group, dialog = dialog, button = visitStoreButton, d = dialogInitPos,
               b = visitStoreButtonInitPos] {
    root->setActive(false);
    // Back at rest with full opacity, so the next showing by the window manager looks as authored.
    if (group) group->alpha = 1;
    if (dialog) dialog->rect().anchoredPosition = d;
    if (button) button->rect().anchoredPosition = b;
  };
  if (!group) {
    hide();
    return;
  }
  t.value(group, lifeToken(), 1, 0, TWEENINTIME, [group](float a) { group->alpha = a; })
      .setEase(Ease::Linear)
      .onComplete(hide);
}

void UIVarnoAdsPanel::OnCheckOutButtonTap() {
  UIServices::log("VisitVarnoAdLink " + downloadURL);
  // With an empty address the tap is only logged. The window stays open either way.
  if (!downloadURL.empty()) engine::Platform::openUrl(downloadURL);
}

}  // namespace hearts
