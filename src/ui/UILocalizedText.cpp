/*
 * Keeps a label's text in step with the language; refreshing on enable also catches changes made
 * while it was hidden.
 */
#include "ui/UILocalizedText.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/Game.h"
#include "ui/Localization.h"
#include "ui/UIText.h"

namespace hearts {

void UILocalizedText::onEnable() {
  sub_ = Localization::OnLanguageChanged().subscribe([this] { Refresh(); });
  Refresh();
}

void UILocalizedText::setKey(LKeys k) {
  key = k;
  // A hidden label only stores the key, and onEnable applies it later.
  if (isActiveAndEnabled()) Refresh();
}

void UILocalizedText::Refresh() {
  auto* label = node()->getComponent<engine::Label>();
  if (!label) return;
  auto* text = node()->getComponent<UIText>();
  // overrideLocalization keeps the label's text, but the font size is still applied.
  if (!text || !text->overrideLocalization) {
    label->setText(Game::GetLocTxt(key));
    if (text && text->style && text->style->currentStyle()) label->setBold(text->style->currentStyle()->bold());
  }
  if (text) label->setSize(text->currentFontSize());
}

}  // namespace hearts
