/*
 * Applies the current skin's text style to a label, with a size that depends on the language and
 * an optional cap.
 */
#include "ui/UIText.h"

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/Localization.h"

namespace hearts {

engine::Label* UIText::label() {
  if (!label_ && node()) label_ = node()->getComponent<engine::Label>();
  return label_;
}

void UIText::awake() {
  // The label's size is read before UpdateUI() can overwrite it, as it is the fallback when no
  // style entry applies.
  if (auto* l = label()) authoredSize_ = l->fontSize();
  UIFramework::awake();
}

int UIText::ruleSize(float styleSize) {
  int size = static_cast<int>(std::lround(styleSize));
  // A style size of 27.6 rounds to 28 in English and becomes 23 in other languages.
  return Localization::CurrentLanguage() == GD_LangCode::en ? size : size - LOCALIZATIONSCALEOVERRIDE;
}

int UIText::currentFontSize() {
  const UITextStyleEntry* s = style ? style->currentStyle() : nullptr;
  const int size = s ? ruleSize(s->fontSize) : authoredSize_;
  return sizeCap > 0 ? std::min(size, sizeCap) : size;
}

void UIText::UpdateUI() {
  engine::Label* l = label();
  const UITextStyleEntry* s = style ? style->currentStyle() : nullptr;
  if (!l || !s) return;
  l->setColor(s->normalColor);
  l->setBold(s->bold());
  l->setSize(currentFontSize());
}

}  // namespace hearts
