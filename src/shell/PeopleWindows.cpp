/*
 * Builds three list windows under one canvas, all in the same way: a window gives back its body, a
 * scrolling list goes into the body, and a panel component on the window's node receives pointers
 * to both. The panel is the link between controls and lists, as button presses call its methods.
 * The builders only lay things out and wire them; no rows are filled in here.
 */
#include "shell/PeopleWindows.h"

#include "backend/social/UIFacebookInvitePanel.h"
#include "backend/social/UIFacebookInviteScrollView.h"
#include "backend/social/UIFriendsPanel.h"
#include "backend/social/UIFriendsPanelScrollView.h"
#include "backend/social/UILeaderboardPanel.h"
#include "backend/social/UILeaderboardPanelScrollView.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "shell/IntroScreenUIController.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIGraphic.h"
#include "ui/UIPalette.h"
#include "ui/UIScrollView.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using place::at;
using place::centre;

namespace {

constexpr Vec2 kLeaderboardWindow{900, 680};
constexpr Vec2 kFriendsWindow{820, 620};
constexpr Vec2 kInviteWindow{860, 660};
// Lists start under the title band; the leaderboard's tabs sit below its list.
constexpr float kListTop = 96;
constexpr float kListSide = 24;

// The list's rectangle from kListTop to `bottom` of a card `card` wide.
RectTransform listRect(Vec2 card, float bottom) {
  // Placed by its centre, with y measured down from the card's top. For the leaderboard, bottom is
  // 680 - 92 = 588, so the centre lies at (96 + 588) / 2 = 342 and the size is 852 by 492.
  return at({0.5f, 0}, {0, (kListTop + bottom) / 2}, {card.x - 2 * kListSide, bottom - kListTop});
}

// A list on a green well inside a window: the scroll view, its content and the list component
// on one node, as the recycling list expects them.
template <class List>
List* listView(Node* parent, const std::string& name, const RectTransform& rect) {
  // The rectangle serves twice: it places the view, and its size becomes the starting size of the
  // content, so an unfilled list has nothing to scroll.
  Node* view = UIBuild::panel(parent, name, rect, UIPalette::feltDeep.withAlpha(0.92f), 22);
  auto* scroll = view->addComponent<UIScrollView>();
  scroll->horizontal = false;
  scroll->vertical = true;
  const Vec2 size = rect.sizeDelta;
  scroll->content = UIBuild::node(view, "Content", RectTransform::fixed({0, 0}, {0, 0}, size, {0, 0}));
  return view->addComponent<List>();
}

// A tab along the card's foot: a chip with a gold surround while it is the tab shown.
Node* tab(Node* parent, const std::string& name, float x, float y, LKeys title, std::function<void()> show) {
  // The surround is 18 wider and 16 taller than the chip at the same centre, which leaves a gold
  // rim of 9 at the sides and 8 above and below. It is made before the button so that the chip
  // lies over it.
  Node* arrow = UIBuild::panel(parent, name + "Arrow", at({0.5f, 0}, {x, y}, {286, 72}), UIPalette::gold, 26);
  // The surround is decoration and must not take presses meant for the chip.
  arrow->getComponent<engine::Panel>()->raycastTarget = false;
  UIButton* b = UIBuild::button(parent, name, at({0.5f, 0}, {x, y}, {268, 56}), "button.chip", title, std::move(show),
                                "text.labelLight");
  b->appearAnimation = false;
  // Starts unlit; the caller keeps the returned node so that the panel can light the tab being
  // shown.
  arrow->setActive(false);
  return arrow;
}

// Both boards are built in the same rectangle, so at most one may be active at a time. They start
// hidden, along with the notice for an empty board, and the tabs ask the panel to choose.
void buildLeaderboardWindow(IntroScreenUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIWindow* w = UIBuild::window(c, canvas, UIWindows::LeaderboardWindow, LKeys::LEADERBOARD, kLeaderboardWindow, &body);
  const float bottom = kLeaderboardWindow.y - 92;
  auto* global =
      listView<UILeaderboardPanelScrollView>(body, "GlobalLeaderboard", listRect(kLeaderboardWindow, bottom));
  auto* weekly =
      listView<UILeaderboardPanelScrollView>(body, "WeeklyLeaderboard", listRect(kLeaderboardWindow, bottom));
  // Created before the tabs, because their callbacks capture this pointer. It lives on the
  // window's node, so the callbacks hold good as long as that node does.
  auto* panel = w->node()->addComponent<UILeaderboardPanel>();
  panel->leaderboardWindow = w;
  panel->globalLeaderboardScrollView = global;
  panel->weeklyLeaderboardScrollView = weekly;
  // Halfway between the list's end and the card's foot: (588 + 680) / 2 = 634. The 72-high
  // surround then spans 598 to 670, clear of both.
  const float tabs = (bottom + kLeaderboardWindow.y) / 2;
  panel->globalLeaderboardArrow =
      tab(body, "Global", -150, tabs, LKeys::GLOBAL, [panel] { panel->ShowGlobalLeaderboard(); });
  panel->weeklyLeaderboardArrow =
      tab(body, "Weekly", 150, tabs, LKeys::WEEKLY, [panel] { panel->ShowWeeklyLeaderboard(); });
  global->node()->setActive(false);
  weekly->node()->setActive(false);
  // The same rectangle as the lists, used to centre the notice on them and keep its text 40 in
  // from either side.
  const RectTransform well = listRect(kLeaderboardWindow, bottom);
  panel->emptyBoardNotice =
      UIBuild::keyText(body, "EmptyBoard", at({0.5f, 0}, {0, well.anchoredPosition.y}, {well.sizeDelta.x - 80, 120}),
                       LKeys::NOSCORESYET, "text.labelLight", HAlign::Center, true)
          ->node();
  panel->emptyBoardNotice->setActive(false);
}

// The list spans 102 to 602 on the 620-high card, as there are no buttons below it. Unlike the
// lists of the other two windows, it is left active.
void buildFriendsWindow(IntroScreenUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIWindow* w = UIBuild::window(c, canvas, UIWindows::FriendsWindow, LKeys::FRIENDS, kFriendsWindow, &body);
  auto* list =
      listView<UIFriendsPanelScrollView>(body, "FriendsList", at({0.5f, 0}, {0, 352}, {kFriendsWindow.x - 48, 500}));
  auto* panel = w->node()->addComponent<UIFriendsPanel>();
  panel->friendsWindow = w;
  panel->friendsPanelScrollView = list;
}

// The list ends at 316 + 214 = 530 to leave room for the two buttons, which hang from the card's
// foot and span 578 to 642.
void buildInviteWindow(IntroScreenUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIWindow* w =
      UIBuild::window(c, canvas, UIWindows::InviteFacebookFriendsWindow, LKeys::INVITEFRIENDS, kInviteWindow, &body);
  auto* list =
      listView<UIFacebookInviteScrollView>(body, "InviteList", at({0.5f, 0}, {0, 316}, {kInviteWindow.x - 48, 428}));
  auto* panel = w->node()->addComponent<UIFacebookInvitePanel>();
  panel->inviteFriendsWindow = w;
  panel->inviteScrollView = list;
  UIBuild::button(body, "InviteAll", at({0.5f, 1}, {-160, -50}, {290, 64}), "button.secondary", LKeys::INVITEALL,
                  [panel] { panel->InviteAll(); });
  UIBuild::button(body, "InviteSelected", at({0.5f, 1}, {160, -50}, {290, 64}), "button.primary", LKeys::INVITESELECTED,
                  [panel] { panel->InviteSelected(); });
  // The close button forgets the ticks, as the panel's own close does.
  if (Node* close = body->find("Close")) {
    auto* b = close->getComponent<UIButton>();
    // Cleared first so that the panel's close is the button's only action and does not run on top
    // of the one the window gave it.
    b->onButtonPressAction.clear();
    b->onButtonPressAction += [panel] { panel->CloseInviteFriendsWindow(); };
  }
  list->node()->setActive(false);
}

}  // namespace

// The builders share nothing but the controller and the canvas, so none relies on another having
// run.
void buildPeopleWindows(IntroScreenUIController& c, Node* canvas) {
  buildLeaderboardWindow(c, canvas);
  buildFriendsWindow(c, canvas);
  buildInviteWindow(c, canvas);
}

}  // namespace hearts
