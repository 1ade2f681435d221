// The generic widgets: toggles, the text field, the scroll view and layout groups.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIAnimator.h"
#include "ui/UIBuild.h"
#include "ui/UIInputField.h"
#include "ui/UILayoutGroup.h"
#include "ui/UIScrollView.h"
#include "ui/UIToggle.h"
#include "ui/UIUtilityComponents.h"

using namespace hearts;
using engine::RectTransform;

namespace {

using WidgetTest = UIFixture;

// Three is switched on before the listener is attached, and the listener sits on Four alone, so
// changes records nothing but what the taps do to Four. Both taps land on Four's anchored
// position: the first moves the choice over from Three, the second tries to turn off the only
// toggle that is on.
TEST_F(WidgetTest, TogglesFlipAndGroupsKeepOneOn) {
  UIToggleGroup group;
  UIToggle* three = UIBuild::toggle(&root(), "Three", RectTransform::fixed({0, 0}, {100, 100}, {92, 44}));
  UIToggle* four = UIBuild::toggle(&root(), "Four", RectTransform::fixed({0, 0}, {300, 100}, {92, 44}));
  three->group = four->group = &group;
  group.add(three);
  group.add(four);
  three->setIsOn(true);
  std::vector<bool> changes;
  four->onValueChanged.add([&](bool on) { changes.push_back(on); });
  frames(1);
  engine::Input::pointerDown({300, 100});
  engine::Input::pointerUp({300, 100});
  EXPECT_TRUE(four->isOn());
  EXPECT_FALSE(three->isOn());
  engine::Input::pointerDown({300, 100});
  engine::Input::pointerUp({300, 100});
  EXPECT_TRUE(four->isOn());  // the one that is on stays on
  // A single entry proves that the refused second tap was also silent: listeners are not told of a
  // change that did not happen.
  EXPECT_EQ(changes, std::vector<bool>{true});
}

// One field is carried through a whole editing session, so each expected text depends on the text
// and caret left by the step before.
TEST_F(WidgetTest, TextFieldTypesEditsAndKeepsToItsLimits) {
  UIInputField* f = UIBuild::inputField(&root(), "Name", RectTransform::fixed({0, 0}, {300, 100}, {400, 64}),
                                        LKeys::ENTERTHEGUESTNAME);
  // The limit counts characters: "Zoë" uses three of the eight, though it takes four bytes in
  // UTF-8.
  f->characterLimit = 8;
  frames(1);
  EXPECT_TRUE(f->placeholder->node()->activeSelf());
  engine::Input::text("ignored");  // not focused
  EXPECT_EQ(f->text(), "");
  engine::Input::pointerDown({300, 100});
  engine::Input::pointerUp({300, 100});
  ASSERT_TRUE(f->isFocused());
  engine::Input::text("Zoë");
  engine::Input::text(" Ann");
  EXPECT_EQ(f->text(), "Zoë Ann");
  // Two steps left from the end of "Zoë Ann" put the caret between "A" and "nn", so Backspace
  // removes the "A".
  engine::Input::key(engine::Key::Left);
  engine::Input::key(engine::Key::Left);
  engine::Input::key(engine::Key::Backspace);
  EXPECT_EQ(f->text(), "Zoë nn");
  // Home puts the caret before "Z", and Delete removes the character after the caret, where
  // Backspace removed the one before it.
  engine::Input::key(engine::Key::Home);
  engine::Input::key(engine::Key::Delete);
  EXPECT_EQ(f->text(), "oë nn");
  // Five characters remain, so only three of these eight letters fit. The insertion is cut to
  // "ABC" rather than refused, and goes in at the caret, which is still at the start.
  engine::Input::text("ABCDEFGH");
  EXPECT_EQ(f->text(), "ABCoë nn");  // 8 characters, not 8 bytes
  // The field is full at this point, so "Bo" can only get in by replacing the selection.
  f->selectAll();
  engine::Input::text("Bo");
  EXPECT_EQ(f->text(), "Bo");
  // The listeners are attached only now, so they hear nothing of the earlier edits and submits
  // counts from zero.
  std::string ended, submitted;
  int submits = 0;
  f->onEndEdit.add([&](const std::string& t) { ended = t; });
  f->onSubmit.add([&](const std::string& t) { submitted = t, ++submits; });
  engine::Input::key(engine::Key::Enter);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, "Bo");
  EXPECT_EQ(submitted, "Bo") << "Enter submits the field";
  // Tab and the back key only end the edit.
  for (engine::Key k : {engine::Key::Tab, engine::Key::Back}) {
    // Each key takes the focus away, so the field has to be activated again on every pass.
    f->ActivateInputField();
    engine::Input::key(k);
    EXPECT_FALSE(f->isFocused());
  }
  // The one submit is the earlier Enter; ending the edit twice more added none.
  EXPECT_EQ(submits, 1);
}

TEST_F(WidgetTest, RoomCodeFieldsTakeDigitsOnly) {
  UIInputField* f =
      UIBuild::inputField(&root(), "Code", RectTransform::fixed({0, 0}, {300, 100}, {300, 64}), LKeys::ENTERCODEHINT);
  f->contentType = UIInputField::ContentType::IntegerNumber;
  f->ActivateInputField();
  // The filter works character by character: the letter and the space are dropped and the digits
  // around them kept, instead of the whole input being refused.
  engine::Input::text("12a3 4");
  EXPECT_EQ(f->text(), "1234");
}

// The content is 1200 wide in a 400 wide view, so it can travel 800: its x runs from 0 at the
// start to -800 at the end.
TEST_F(WidgetTest, ScrollViewFollowsADragGlidesAndStopsAtTheEnd) {
  engine::Node* view = UIBuild::node(&root(), "View", RectTransform::fixed({0, 0}, {0, 0}, {400, 100}, {0, 0}));
  auto* sv = view->addComponent<UIScrollView>();
  sv->horizontal = true;
  sv->vertical = false;
  engine::Node* content = UIBuild::node(view, "Content", RectTransform::fixed({0, 0}, {0, 0}, {1200, 100}, {0, 0}));
  // Item centres lie at 50, 150 and so on up to 1150, so at the start position the last item is
  // far outside the 400 wide view.
  for (int i = 0; i < 12; ++i)
    UIBuild::panel(content, "Item",
                   RectTransform::fixed({0, 0.5f}, {50.f + 100.f * static_cast<float>(i), 0}, {90, 90}),
                   engine::Color{0.9f, 0.8f, 0.5f, 1}, 8);
  sv->content = content;
  frames(1);
  // 0.3 of the 800 of travel is 240, negative because the content moves left to show what lies
  // further right.
  sv->setHorizontalNormalizedPosition(0.3f);
  EXPECT_NEAR(content->rect().anchoredPosition.x, -240.f, 0.01f);
  sv->setHorizontalNormalizedPosition(0);
  // The finger goes 180 to the left in six steps with a frame after each, so the movement is
  // spread over time and can leave a speed to glide with. The check below asks for more than 150
  // of the 180.
  engine::Input::pointerDown({300, 50});
  for (int i = 1; i <= 6; ++i) {
    engine::Input::pointerMove({300.f - 30.f * static_cast<float>(i), 50});
    frames(1);
  }
  engine::Input::pointerUp({120, 50});
  float released = content->rect().anchoredPosition.x;
  EXPECT_LT(released, -150.f);
  frames(10);
  EXPECT_LT(content->rect().anchoredPosition.x, released);  // keeps gliding
  run(5.0);
  EXPECT_GE(content->rect().anchoredPosition.x, -800.f);  // never past the end
  // Above 0.2 means that more than 160 of the 800 was travelled, so the content did not spring
  // back to the start.
  EXPECT_GT(sv->horizontalNormalizedPosition(), 0.2f);
  // Items out of view are not drawn.
  sv->setHorizontalNormalizedPosition(0);
  // No frame runs between setting the position and reading these values, so the alphas must be
  // right as soon as the setter returns.
  EXPECT_EQ(content->child(11)->getComponent<engine::Group>()->alpha, 0.f);
  EXPECT_EQ(content->child(0)->getComponent<engine::Group>()->alpha, 1.f);
}

// Whoever follows the list (a recycling list) hears of every move of the content, by finger, by
// glide or by code, with the position it came to, and of nothing else.
TEST_F(WidgetTest, ScrollViewTellsOfEveryMoveOfItsContent) {
  // The content is 1400 high in a view of 400, which leaves 1000 of vertical travel and none
  // sideways; x therefore stays 0 in what is heard.
  engine::Node* view = UIBuild::node(&root(), "View", RectTransform::fixed({0, 0}, {0, 0}, {100, 400}, {0, 0}));
  auto* sv = view->addComponent<UIScrollView>();
  engine::Node* content = UIBuild::node(view, "Content", RectTransform::fixed({0, 0}, {0, 0}, {100, 1400}, {0, 0}));
  sv->content = content;
  std::vector<engine::Vec2> heard;
  auto sub = sv->onValueChanged.subscribe([&](engine::Vec2 p) { heard.push_back(p); });
  frames(1);
  EXPECT_TRUE(heard.empty());

  sv->setVerticalNormalizedPosition(0.5f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard.back(), (engine::Vec2{0, 0.5f}));
  sv->setNormalizedPosition({0, 0.5f});  // no move, no news
  EXPECT_EQ(heard.size(), 1u);

  engine::Input::pointerDown({50, 200});
  // The finger moves down 100 in four steps, which raises the normalised position from the 0.5 set
  // above. At least four entries means that one plus three or more from the drag.
  for (int i = 1; i <= 4; ++i) {
    engine::Input::pointerMove({50, 200.f - 25.f * static_cast<float>(i)});
    frames(1);
  }
  engine::Input::pointerUp({50, 100});
  ASSERT_GE(heard.size(), 4u);
  // The comparison is strict, so reporting the same position twice would fail as well as a step
  // backwards.
  for (size_t i = 1; i < heard.size(); ++i) EXPECT_GT(heard[i].y, heard[i - 1].y);
  EXPECT_FLOAT_EQ(heard.back().y, sv->verticalNormalizedPosition());
  size_t afterDrag = heard.size();
  frames(5);
  EXPECT_EQ(heard.size(), afterDrag + 5);  // the glide, one move a frame
  EXPECT_FLOAT_EQ(heard.back().y, sv->verticalNormalizedPosition());
  run(10.0);
  size_t settled = heard.size();
  frames(5);
  EXPECT_EQ(heard.size(), settled);  // at rest: silence
}

// The hidden child is 999 wide, more than the row itself, so counting it would visibly shift the
// others. No frame runs here, which is why Rebuild is called by hand.
TEST_F(WidgetTest, LayoutGroupLinesChildrenUpCentred) {
  engine::Node* row = UIBuild::node(&root(), "Row", RectTransform::fixed({0, 0}, {0, 0}, {500, 60}, {0, 0}));
  auto* g = row->addComponent<UILayoutGroup>(UILayoutGroup::Axis::Horizontal, 20.f);
  engine::Node* a = UIBuild::node(row, "A", RectTransform::fixed({0, 0}, {0, 0}, {100, 40}));
  engine::Node* b = UIBuild::node(row, "B", RectTransform::fixed({0, 0}, {0, 0}, {140, 40}));
  engine::Node* hidden = UIBuild::node(row, "Hidden", RectTransform::fixed({0, 0}, {0, 0}, {999, 40}));
  hidden->setActive(false);
  g->Rebuild();
  // Total 100 + 20 + 140 = 260, centred in 500: starts at 120.
  EXPECT_FLOAT_EQ(a->worldRect().x, 120.f);
  // B starts after A's 100 and the spacing of 20: 120 + 100 + 20 = 240. Across the row, (60 - 40)
  // / 2 gives the 10 checked next.
  EXPECT_FLOAT_EQ(b->worldRect().x, 240.f);
  EXPECT_FLOAT_EQ(a->worldRect().y, 10.f);
}

TEST_F(WidgetTest, AnimatorPlaysItsChannelsAndResetsWhenHidden) {
  engine::Node* n =
      UIBuild::panel(&root(), "Pulse", RectTransform::fixed({0, 0}, {100, 100}, {50, 50}), {1, 1, 1, 1}, 4);
  // The node is hidden while the animator is set up, so that activating it later starts the
  // animation with all the values in place.
  n->setActive(false);
  auto* an = n->addComponent<UIAnimator>();
  an->scale = true;
  an->scaleFrom = {0.5f, 0.5f};
  an->scaleTo = {1.f, 1.f};
  an->scaleTween.time = 0.5;
  an->color = true;
  an->colorFrom = {1, 0, 0, 1};
  an->colorTo = {0, 0, 1, 1};
  n->setActive(true);
  // No frame has run since activation, so the starting scale must be applied at once and not on
  // the first update.
  EXPECT_FLOAT_EQ(n->localScale().x, 0.5f);
  // Only the scale tween is given a time, 0.5 seconds; the run must also outlast the colour
  // tween's default.
  run(1.1);
  EXPECT_FLOAT_EQ(n->localScale().x, 1.f);
  EXPECT_EQ(n->getComponent<engine::Panel>()->color, (engine::Color{0, 0, 1, 1}));
  n->setActive(false);
  EXPECT_FLOAT_EQ(n->localScale().x, 0.5f);
  EXPECT_EQ(n->getComponent<engine::Panel>()->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(WidgetTest, VisibilityByPlatformAndService) {
  using P = PlatformSpecificVisibility::Platform;
  engine::Node* a = root().createChild("A");
  // The iOS entry does not match and is passed over. Two Android entries then disagree, and the
  // earlier one, false, wins.
  a->addComponent<PlatformSpecificVisibility>(
      std::vector<PlatformSpecificVisibility::Entry>{{P::IOS, true}, {P::ANDROID, false}, {P::ANDROID, true}});
  EXPECT_FALSE(a->activeSelf());  // the first matching entry decides
  engine::Node* b = root().createChild("B");
  // With no matching entry the node keeps the active state it had.
  b->addComponent<PlatformSpecificVisibility>(std::vector<PlatformSpecificVisibility::Entry>{{P::IOS, false}});
  EXPECT_TRUE(b->activeSelf());
  using S = ServiceSpecificVisibility::Service;
  engine::Node* c = root().createChild("C");
  // The flag is true here and for the Facebook node below, yet the results differ: it is weighed
  // against the state of the service and is not itself the visibility.
  c->addComponent<ServiceSpecificVisibility>(ServiceSpecificVisibility::Entry{S::IAP, true});
  EXPECT_FALSE(c->activeSelf());
  engine::Node* d = root().createChild("D");
  d->addComponent<ServiceSpecificVisibility>(ServiceSpecificVisibility::Entry{S::FACEBOOK, true});
  EXPECT_TRUE(d->activeSelf());
}

}  // namespace
