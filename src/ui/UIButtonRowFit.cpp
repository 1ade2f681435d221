/*
 * Sizes a row in two passes: first the shown buttons get equal widths and their labels go back to
 * uncapped sizes, then one type size is lowered until every word fits. Hidden buttons are set
 * aside first, so they take no share. The result is left in each label and in its text component's
 * cap.
 */
#include "ui/UIButtonRowFit.h"

#include <algorithm>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/Localization.h"
#include "ui/UILayoutGroup.h"
#include "ui/UILocalizedText.h"
#include "ui/UIText.h"

namespace hearts {

void UIButtonRowFit::onEnable() {
  fit();
  sub_ = Localization::OnLanguageChanged().subscribe([this] { fit(); });
}

void UIButtonRowFit::fit() {
  engine::Node* row = node();
  if (!row) return;
  auto* group = row->getComponent<UILayoutGroup>();
  const float gap = group ? group->spacing : 0;
  std::vector<engine::Node*> shown;
  for (auto& child : row->children()) {
    if (child->activeSelf()) {
      shown.push_back(child.get());
      continue;
    }
    // A hidden button waits at its widest, free of the shown ones' size, for the next fit that shows it.
    child->rect().sizeDelta.x = widest_;
    if (engine::Node* n = child->find("Label"))
      if (auto* text = n->getComponent<UIText>()) text->sizeCap = 0;
  }
  if (shown.empty()) return;
  // With a row of 640, gaps of 20 and `widest_` 240, three buttons get 600 / 3 = 200 each; two
  // would get 310 and are held at 240.
  const float room = row->rect().sizeDelta.x - gap * static_cast<float>(shown.size() - 1);
  const float width = std::min(widest_, room / static_cast<float>(shown.size()));
  struct Word {
    engine::Label* label;
    UIText* text;
  };
  std::vector<Word> words;
  int size = 0;
  for (engine::Node* b : shown) {
    b->rect().sizeDelta.x = width;
    engine::Node* n = b->find("Label");
    auto* label = n ? n->getComponent<engine::Label>() : nullptr;
    if (!label) continue;
    auto* text = n->getComponent<UIText>();
    // The words of the current language at the rule's size, before this row's cap of another language.
    if (text) text->sizeCap = 0;
    if (auto* keyed = n->getComponent<UILocalizedText>()) keyed->Refresh();
    // An unstyled label's size is remembered from the first fit, because later ones would read
    // back an already reduced size.
    const int start = text ? text->currentFontSize() : authored_.try_emplace(label, label->fontSize()).first->second;
    size = std::max(size, start);
    words.push_back({label, text});
  }
  for (; size > smallest_; --size) {
    bool fits = true;
    for (const Word& w : words) {
      w.label->setSize(size);
      fits = fits && w.label->preferredSize().x <= width - padding_;
    }
    if (fits) break;
  }
  // Set once more because the loop can step down to smallest_ and end without having applied it.
  for (const Word& w : words) {
    w.label->setSize(size);
    if (w.text) w.text->sizeCap = size;
  }
}

}  // namespace hearts
