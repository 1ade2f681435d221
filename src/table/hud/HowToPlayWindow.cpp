/*
 * Builds the how-to-play window: the hand demonstration on its felt panel above, a cream page of
 * text below. Both are laid out from the window's size, top to bottom, so the page takes the
 * height the panel leaves. The text label starts empty and goes back to the caller, which fills
 * it.
 */
#include "table/hud/HowToPlayWindow.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/CardTheme.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HandArrangeDemo.h"
#include "table/hud/HudStyle.h"
#include "ui/UIBuild.h"
#include "ui/UIPalette.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {
RectTransform top(float y, Vec2 size) { return RectTransform::fixed({0.5f, 0}, {0, y}, size); }
constexpr Vec2 kWindow{1040, 670};
constexpr Vec2 kPanel{kWindow.x - 48, 196};
constexpr float kPanelTop = 94;
constexpr float kGap = 12;
}  // namespace

engine::Label* HowToPlayWindow::build(GameSceneUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::HowToPlayWindow, LKeys::HOWTOPLAY, kWindow, &body);

  Node* panel = UIBuild::panel(body, "HelpPanel", top(kPanelTop + kPanel.y / 2, kPanel), UIPalette::felt, 18);
  panel->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::keyText(panel, "Caption", RectTransform::fixed({0.5f, 0}, {0, 20}, {kPanel.x - 40, 26}),
                            LKeys::HANDDEMO, "text.small"),
           17, UIPalette::creamDim);
  // The row's cards sit at x = 10 + 50 i about its origin: centred on the panel, and low enough to
  // leave the pointer room above them.
  const float cardHeight = CardTheme::kCardSize.y * kCardScale;
  // Twelve cards have eleven steps between them, 11 x 50 = 550. With an offset of 10 the origin
  // lands at x = -285, so the first card is at -275 and the last at 275.
  const float span = HandArrangeDemo::kStep * static_cast<float>(HandArrangeDemo::kHand.size() - 1);
  const Vec2 origin{-(HandArrangeDemo::kOffset * 2 + span) / 2, kPanel.y / 2 - 14 - cardHeight / 2};
  HandArrangeDemo::build(panel, origin, kCardScale);

  // The page top is 94 + 196 + 12 = 302, which leaves 670 - 14 - 302 = 354 for the page, with 14
  // pixels free under it.
  const float pageTop = kPanelTop + kPanel.y + kGap;
  const float pageHeight = kWindow.y - 14 - pageTop;
  Node* page =
      UIBuild::panel(body, "Page", top(pageTop + pageHeight / 2, {kPanel.x, pageHeight}), UIPalette::creamDim, 18);
  page->getComponent<engine::Panel>()->raycastTarget = false;
  engine::Label* text =
      ownStyle(UIBuild::text(page, "Text", RectTransform::stretch(), "", "text.dialogBody", HAlign::Left, true), 18,
               UIPalette::ink);
  text->node()->rect().setOffsets({22, 14}, {-22, -14});
  text->setAlignment(HAlign::Left, engine::VAlign::Top);
  return text;
}

}  // namespace hearts
