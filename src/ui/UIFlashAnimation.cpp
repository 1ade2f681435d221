/*
 * Copies the current skin's clip into a FramePlayer on the same node, adding that player when none
 * exists, then plays the widget's sequence.
 */
#include "ui/UIFlashAnimation.h"

#include "engine/Node.h"
#include "ui/FramePlayer.h"
#include "ui/UIServices.h"

namespace hearts {

FramePlayer* UIFlashAnimation::player() {
  auto* p = node()->getComponent<FramePlayer>();
  return p ? p : node()->addComponent<FramePlayer>();
}

void UIFlashAnimation::UpdateUI() {
  const UIFlashStyleEntry* e = style ? style->currentStyleChecked() : nullptr;
  if (!e) {
    UIServices::log("Style asset is not assigned to " + node()->name());
    return;
  }
  FramePlayer* p = player();
  p->clip = e->clip;
  p->play(animationKey);
}

void UIFlashAnimation::onDisable() {
  // Looks the player up directly, because player() would add one to a node that is being hidden.
  if (auto* p = node()->getComponent<FramePlayer>()) p->jumpToEnd();
}

}  // namespace hearts
