/*
 * Applies the current skin entry to the widget's own node; both widget kinds share one helper.
 * Without a style or an entry they log the node's name and leave the look as it was.
 */
#include "ui/UIImage.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIGraphic.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {
void apply(engine::Node* n, const UIImageStyleEntry* e, bool overrideSprite) {
  // overrideSprite protects only the picture; colour and corner radius still come from the skin.
  if (!overrideSprite) UIGraphic::setPicture(n, e->sprite);
  UIGraphic::setColor(n, e->normalColor);
  if (auto* p = n->getComponent<engine::Panel>()) p->radius = e->radius;
}
}  // namespace

void UIImage::UpdateUI() {
  const UIImageStyleEntry* e = style ? style->currentStyleChecked() : nullptr;
  if (!e) {
    UIServices::log("Style asset is not assigned to " + node()->name());
    return;
  }
  apply(node(), e, overrideSprite);
}

void UISpriteRenderer::UpdateUI() {
  const UIImageStyleEntry* e = style ? style->currentStyleChecked() : nullptr;
  if (!e) {
    UIServices::log("Style asset is not assigned to " + node()->name());
    return;
  }
  apply(node(), e, overrideSprite);
}

}  // namespace hearts
