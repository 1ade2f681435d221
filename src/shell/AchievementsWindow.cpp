/*
 * Puts a scrolling list of achievement rows into a standard window and hands both the list and the
 * window to the panel component that runs them. Three components share the list's view node: the
 * scroll view moves the content, the list component gets its rows by calling buildRow, and the row
 * snap works on the scroll view. buildRow creates the nodes of one row and stores pointers to the
 * changeable ones in its UIAchievementItem, so that a row can be filled later without searching
 * the tree.
 */
#include "shell/AchievementsWindow.h"

#include "backend/social/UIAchievementItem.h"
#include "backend/social/UIAchievementsPanel.h"
#include "backend/social/UIAchievementsScrollView.h"
#include "backend/social/UIRowSnap.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "shell/IntroScreenUIController.h"
#include "ui/UIBuild.h"
#include "ui/UILayoutGroup.h"
#include "ui/UIPalette.h"
#include "ui/UIScrollView.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using place::at;

namespace {

// The list fills the card under the title. It rests on whole rows from the top, with half a row
// more showing at its foot: the list plainly goes on.
constexpr float kRowHeight = 90, kRowGap = 10, kPadTop = 10, kPadBottom = 8;
constexpr float kListWidth = UIBuild::kPageWindow.x - 48;
// Top padding of 10 plus five rows with their gaps, 5 × 100, makes 510; the 48 left over show
// about half of the sixth row. If the row size, gap or padding changes, this height has to follow.
constexpr float kListHeight = 558;
constexpr float kListTop = 96;
// The 24 are the two side paddings of 12 in contentPadding, so a row fills the width between them.
constexpr float kRowWidth = kListWidth - 24;

UIAchievementItem* buildRow(Node* content) {
  Node* row =
      UIBuild::panel(content, "Achievement", at({0, 0}, {kRowWidth / 2, kRowHeight / 2}, {kRowWidth, kRowHeight}),
                     UIPalette::creamDim, 18);
  // The list underneath takes the drags.
  row->getComponent<engine::Panel>()->raycastTarget = false;
  auto* cell = row->addComponent<UIAchievementItem>();

  Node* medal = UIBuild::node(row, "Icon", at({0, 0.5f}, {60, 0}, {74, 74}));
  cell->icon = medal->addComponent<engine::Sprite>("", Vec2{74, 74});
  Node* tick = UIBuild::node(row, "Tick", at({0, 0.5f}, {90, 25}, {34, 34}));
  tick->addComponent<engine::Sprite>("achievements/tick.png", Vec2{34, 34});
  cell->completedTick = tick;

  // The bar starts at the title's left edge and ends 250 short of the row's right edge. The reward
  // column reaches 218 in from that edge (centre 118, half width 100), which leaves 32 between the
  // two.
  const float textLeft = 124, barWidth = kRowWidth - textLeft - 250;
  cell->nameLabel =
      UIBuild::text(row, "Title", at({0, 0}, {textLeft + 270, 28}, {540, 40}), "", "text.label", HAlign::Left);
  cell->nameLabel->setEllipsis(true);

  Node* reward = UIBuild::node(row, "Reward", at({1, 0}, {-118, 28}, {200, 40}));
  auto* layout = reward->addComponent<UILayoutGroup>(UILayoutGroup::Axis::Horizontal, 8.f);
  layout->along = UILayoutGroup::Align::End;
  UIBuild::coin(reward, "Coin", at({0, 0.5f}, {0, 0}, {30, 30}));
  cell->rewardLabel = UIBuild::text(reward, "Amount", at({0, 0.5f}, {0, 0}, {80, 40}), "", "text.label", HAlign::Left);
  cell->rewardLayout = layout;

  Node* track = UIBuild::panel(row, "Progress", at({0, 0}, {textLeft + barWidth / 2, 64}, {barWidth, 18}),
                               UIPalette::feltDeep, 9);
  track->getComponent<engine::Panel>()->raycastTarget = false;
  Node* fill = UIBuild::panel(track, "Fill", RectTransform::stretch(), UIPalette::gold, 9);
  fill->getComponent<engine::Panel>()->raycastTarget = false;
  cell->slider = track->addComponent<UISlider>();
  cell->slider->fill = fill;

  cell->completedSteps = UIBuild::text(row, "Steps", at({1, 0}, {-118, 64}, {200, 36}), "", "text.label");
  return cell;
}

}  // namespace

void buildAchievementsWindow(IntroScreenUIController& c, Node* canvas) {
  Node* card = nullptr;
  UIWindow* w =
      UIBuild::window(c, canvas, UIWindows::AchievementsWindow, LKeys::ACHIEVEMENTS, UIBuild::kPageWindow, &card);

  Node* view = UIBuild::panel(card, "List", at({0.5f, 0}, {0, kListTop + kListHeight / 2}, {kListWidth, kListHeight}),
                              UIPalette::cream, 0);
  auto* scroll = view->addComponent<UIScrollView>();
  Node* content = UIBuild::node(view, "Content", RectTransform::fixed({0, 0}, {0, 0}, {0, 0}, {0, 0}));
  scroll->content = content;
  auto* list = view->addComponent<UIAchievementsScrollView>();
  list->defaultCellSize = kRowHeight;
  list->spacing = kRowGap;
  list->contentPadding = {12, 12, kPadTop, kPadBottom};
  list->cellObject = [](Node* parent) { return buildRow(parent); };
  auto* snap = view->addComponent<UIRowSnap>();
  snap->scroll = scroll;
  // One row plus its gap, 100, is the distance between the tops of two rows; with a different step
  // the list would come to rest part-way through a row.
  snap->step = kRowHeight + kRowGap;

  auto* panel = w->node()->addComponent<UIAchievementsPanel>();
  panel->achivementsWindow = w->node();
  panel->achivementsPanelScrollView = list;
  IntroScreenUIController* ctl = &c;
  panel->closeWindow = [ctl] { ctl->HideWindow(UIWindows::AchievementsWindow); };
}

}  // namespace hearts
