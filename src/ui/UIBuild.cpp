/*
 * Builds widgets as nodes with components and returns the part the caller goes on with. The small
 * builders carry the larger ones: node places a rectangle, panel paints it, text and keyText add a
 * label, and the cards, buttons and windows combine these. Siblings draw in the order they are
 * made, so shadows, highlights and carets depend on the order of calls. Screens and windows are
 * also listed with the controller, which looks them up by name.
 */
#include "ui/UIBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/GameSkinData.h"
#include "ui/UIButton.h"
#include "ui/UIController.h"
#include "ui/UIInputField.h"
#include "ui/UILocalizedText.h"
#include "ui/UIPalette.h"
#include "ui/UIScreen.h"
#include "ui/UIText.h"
#include "ui/UIToggle.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {
// The page panel of a page window, below the title band, and the text inside its margins.
constexpr Vec2 kPagePanel{UIBuild::kPageWindow.x - 48, 570};
// Measured down from the top of the card. The panel spans 370 - 285 = 85 to 655 of the card's 670,
// just under the title band, which ends at 46 + 36 = 82.
constexpr float kPagePanelCentre = 370;
constexpr Vec2 kPageMargin{22, 14};
// 992 - 44 by 570 - 28, so 948 by 542; pageWindow insets its text by the same margins, which keeps
// the two equal.
constexpr Vec2 pageTextBox() { return {kPagePanel.x - 2 * kPageMargin.x, kPagePanel.y - 2 * kPageMargin.y}; }
}  // namespace

UIBuild::Fit UIBuild::fitOf(TextFit kind) {
  switch (kind) {
    case TextFit::Button: return {{236, 56}, "text.button", false};
    case TextFit::Title: return {{600, 56}, "text.dialogTitle", false};
    case TextFit::Label: return {{300, 40}, "text.label", false};
    case TextFit::Message: return {{600, 190}, "text.dialogBody", true};
    case TextFit::Page: return {pageTextBox(), "text.dialogBody", true, kPageFontSize};
  }
  // Reached only by a value outside the cases above, which is then treated as a label.
  return {{300, 40}, "text.label", false};
}

Node* UIBuild::node(Node* parent, const std::string& name, const RectTransform& rect) {
  Node* n = parent->createChild(name);
  n->setRect(rect);
  return n;
}

Node* UIBuild::panel(Node* parent, const std::string& name, const RectTransform& rect, engine::Color color,
                     float radius) {
  Node* n = node(parent, name, rect);
  auto* p = n->addComponent<engine::Panel>(color, radius);
  // Panels catch the pointer by default; builders of purely decorative parts switch this off again
  // on the panel they get back.
  p->raycastTarget = true;
  return n;
}

Node* UIBuild::card(Node* parent, const std::string& name, const RectTransform& rect, engine::Color color,
                    float radius) {
  // The shadow is a sibling made before the card, so it lies underneath and does not follow if the
  // card alone is moved. Around a centred card it starts 4 below the top edge and reaches 4 past
  // each side and 12 past the bottom.
  RectTransform sr = rect;
  sr.anchoredPosition += Vec2{0, 8};
  sr.sizeDelta += Vec2{8, 8};
  Node* shadow = node(parent, name + "Shadow", sr);
  shadow->addComponent<engine::Panel>(UIPalette::shadow, radius + 4);
  return panel(parent, name, rect, color, radius);
}

engine::Label* UIBuild::text(Node* parent, const std::string& name, const RectTransform& rect,
                             const std::string& content, const char* textStyle, engine::HAlign align, bool wrap) {
  Node* n = node(parent, name, rect);
  const UITextStyle* style = GameSkinData::textStyle(textStyle);
  // Used when the style name is unknown or the style has no current entry, so the label still gets
  // a usable size.
  int size = 26;
  if (style && style->currentStyle()) size = static_cast<int>(style->currentStyle()->fontSize);
  auto* l = n->addComponent<engine::Label>(content, size);
  l->setAlignment(align, engine::VAlign::Middle);
  l->setWrap(wrap);
  n->addComponent<UIText>(style, true);
  return l;
}

engine::Label* UIBuild::keyText(Node* parent, const std::string& name, const RectTransform& rect, LKeys key,
                                const char* textStyle, engine::HAlign align, bool wrap) {
  engine::Label* l = text(parent, name, rect, "", textStyle, align, wrap);
  // The label starts empty and takes its words from the key; the flag is cleared before the
  // component that supplies them is added.
  l->node()->getComponent<UIText>()->overrideLocalization = false;
  l->node()->addComponent<UILocalizedText>(key);
  return l;
}

namespace {
UIButton* makeButton(Node* parent, const std::string& name, const RectTransform& rect, const char* buttonStyle,
                     std::function<void()> onClick) {
  Node* n = UIBuild::node(parent, name, rect);
  auto* p = n->addComponent<engine::Panel>(UIPalette::gold, 18);
  p->raycastTarget = true;
  auto* b = n->addComponent<UIButton>(GameSkinData::buttonStyle(buttonStyle));
  // An empty callback is not added, so a caller may pass none and attach its own action later.
  if (onClick) b->onButtonPressAction += std::move(onClick);
  return b;
}
// Stretches with the button, less 12 at each side and 4 above and below: a 260 by 64 button leaves
// 236 by 56, the box fitOf gives for a button's text.
RectTransform labelArea() {
  RectTransform r = RectTransform::stretch();
  r.setOffsets({12, 4}, {-12, -4});
  return r;
}
}  // namespace

UIButton* UIBuild::button(Node* parent, const std::string& name, const RectTransform& rect, const char* buttonStyle,
                          LKeys key, std::function<void()> onClick, const char* textStyle) {
  UIButton* b = makeButton(parent, name, rect, buttonStyle, std::move(onClick));
  keyText(b->node(), "Label", labelArea(), key, textStyle);
  // Applied again now that the label exists, since the style's text colour can only go to a label
  // already under the button.
  b->UpdateUI();
  return b;
}

UIButton* UIBuild::plainButton(Node* parent, const std::string& name, const RectTransform& rect,
                               const char* buttonStyle, const std::string& label, std::function<void()> onClick,
                               const char* textStyle) {
  UIButton* b = makeButton(parent, name, rect, buttonStyle, std::move(onClick));
  text(b->node(), "Label", labelArea(), label, textStyle);
  b->UpdateUI();
  return b;
}

// The track's ends and the knob are rounded from sizeDelta.y, so the rectangle must have a fixed
// height. At a height of 48 the knob is 40 across, with 4 to spare above and below.
UIToggle* UIBuild::toggle(Node* parent, const std::string& name, const RectTransform& rect) {
  Node* n = node(parent, name, rect);
  auto* t = n->addComponent<UIToggle>();
  Node* track = panel(n, "Track", RectTransform::stretch(), UIPalette::inkSoft, rect.sizeDelta.y / 2);
  float knob = rect.sizeDelta.y - 8;
  Node* k = panel(track, "Knob", RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {knob, knob}), UIPalette::cream, knob / 2);
  t->track = track;
  t->knob = k;
  return t;
}

UIInputField* UIBuild::inputField(Node* parent, const std::string& name, const RectTransform& rect,
                                  LKeys placeholderKey) {
  // Fields sit on the cream windows: a shade darker, so that an empty one still shows where to type.
  Node* n = panel(parent, name, rect, UIPalette::creamDim, 14);
  auto* field = n->addComponent<UIInputField>();
  RectTransform area = RectTransform::stretch();
  area.setOffsets({18, 6}, {-18, -6});
  // Made before the text so that the highlight lies behind the letters, while the caret comes
  // after and lies over them. It starts with no width, and neither part catches the pointer, so
  // presses fall to the field itself.
  Node* sel = panel(n, "Selection", RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {0, rect.sizeDelta.y - 22}),
                    UIPalette::gold.withAlpha(0.55f), 4);
  sel->getComponent<engine::Panel>()->raycastTarget = false;
  field->selection = sel;
  field->placeholder = keyText(n, "Placeholder", area, placeholderKey, "text.placeholder", engine::HAlign::Left);
  field->textLabel = text(n, "Text", area, "", "text.input", engine::HAlign::Left);
  Node* caret =
      panel(n, "Caret", RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {3, rect.sizeDelta.y - 24}), UIPalette::ink, 1);
  caret->getComponent<engine::Panel>()->raycastTarget = false;
  field->caret = caret;
  sel->setActive(false);
  caret->setActive(false);
  return field;
}

UIScreen* UIBuild::screen(UIController& c, Node* parent, UIScreens name) {
  Node* n = node(parent, toString(name), RectTransform::stretch());
  n->addComponent<engine::Group>();
  auto* s = n->addComponent<UIScreen>(name);
  s->panelEntryPos = {260, 0};
  s->panelExitPos = {-260, 0};
  // The controller keeps plain pointers and returns the first match, so a second screen of the
  // same name would not be found. The screen stays active here until the controller's InitApp
  // closes it.
  c.screens.push_back(s);
  return s;
}

UIWindow* UIBuild::window(UIController& c, Node* parent, UIWindows name, LKeys title, Vec2 size, Node** body) {
  Node* n = node(parent, toString(name), RectTransform::stretch());
  n->addComponent<engine::Group>();
  auto* w = n->addComponent<UIWindow>(name);
  // A window that reaches down into the strip a banner advert takes at the foot of the screen goes
  // without the banner while it is open: the advert would cover its lowest buttons.
  constexpr float kScreenHeight = 720, kBannerStrip = 64;
  // The limit is 360 - 64 = 296 for half the height: a window 592 high keeps the banner, while the
  // page window, with 335, does not.
  w->showBannerAd = size.y / 2 <= kScreenHeight / 2 - kBannerStrip;
  w->panelEntryPos = {0, 120};
  w->panelExitPos = {0, 120};
  auto* backdrop = n->addComponent<engine::Panel>(UIPalette::dim, 0);
  // The backdrop fills the parent and takes presses that miss the card, so nothing beneath an open
  // window reacts.
  backdrop->raycastTarget = true;
  Node* cardNode = card(n, "Card", RectTransform::fixed({0.5f, 0.5f}, {0, 0}, size), UIPalette::cream, 28);
  Node* band =
      panel(cardNode, "TitleBand", RectTransform::fixed({0.5f, 0}, {0, 46}, {size.x - 24, 72}), UIPalette::felt, 22);
  band->getComponent<engine::Panel>()->raycastTarget = false;
  keyText(band, "Title", RectTransform::stretch(), title, "text.windowTitle");
  // The close callback holds this plain pointer, so the controller has to outlive the window's
  // button.
  UIController* controller = &c;
  plainButton(
      cardNode, "Close", RectTransform::fixed({1, 0}, {-34, 34}, {52, 52}), "button.round", "×",
      [controller, name] { controller->HideWindow(name); }, "text.round");
  if (body) *body = cardNode;
  c.windows.push_back(w);
  // Unlike a screen, a window is hidden from the moment it is built, until the controller shows
  // it.
  n->setActive(false);
  return w;
}

engine::Label* UIBuild::pageWindow(UIController& c, Node* parent, UIWindows name, LKeys title, LKeys text) {
  Node* body = nullptr;
  window(c, parent, name, title, kPageWindow, &body);
  Node* page =
      panel(body, "Page", RectTransform::fixed({0.5f, 0}, {0, kPagePanelCentre}, kPagePanel), UIPalette::creamDim, 18);
  page->getComponent<engine::Panel>()->raycastTarget = false;
  RectTransform area = RectTransform::stretch();
  area.setOffsets(kPageMargin, {-kPageMargin.x, -kPageMargin.y});
  Node* n = node(page, "Text", area);
  // The page keeps its own size and ink, with no style: a style would shrink it for every language
  // but English, and the page was laid out to hold the longest of them at this size. The size is
  // the label's before the text component comes, which keeps it as the authored one.
  auto* l = n->addComponent<engine::Label>("", kPageFontSize, UIPalette::ink);
  l->setAlignment(engine::HAlign::Left, engine::VAlign::Top);
  l->setWrap(true);
  n->addComponent<UIText>(nullptr, false);
  n->addComponent<UILocalizedText>(text);
  return l;
}

Node* UIBuild::coin(Node* parent, const std::string& name, const RectTransform& rect) {
  // A dark rim, the gold face and a dark centre: the rim keeps the coin whole on a gold button too.
  const float d = std::min(rect.sizeDelta.x, rect.sizeDelta.y);
  Node* n = panel(parent, name, rect, UIPalette::goldDeep, d / 2);
  // None of the coin's parts catches the pointer, so a coin placed on a button does not take its
  // presses.
  n->getComponent<engine::Panel>()->raycastTarget = false;
  auto disc = [](Node* under, const char* part, float size, engine::Color color) {
    Node* p = panel(under, part, RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {size, size}), color, size / 2);
    p->getComponent<engine::Panel>()->raycastTarget = false;
    return p;
  };
  // The rim is 8% of the width but at least 2: a coin of 40 gets a rim of 3, a face of 34 and a
  // centre of 18, while one of 12 would round to 1 and is held at 2.
  Node* face = disc(n, "Face", d - 2 * std::max(2.f, std::round(d * 0.08f)), UIPalette::gold);
  disc(face, "Inner", std::round(d * 0.45f), UIPalette::goldDeep);
  return n;
}

}  // namespace hearts
