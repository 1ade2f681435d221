// Styled buttons: the click comes 0.2 s after a release inside; a release outside or a disabled
// button fires nothing.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/NullAudio.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"

using namespace hearts;

namespace {

// Keeps the clips in the order they were asked for and ignores the float, so tests can tell which
// sounds a press made.
struct RecordingSound : UISoundPlayer {
  std::vector<AudioClips> played;
  void PlayOneShot(AudioClips c, float) override { played.push_back(c); }
};

class ButtonTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    // The tests' recorder is in place before the button is built.
    UIServices::setSound(&sound);
    button = UIBuild::plainButton(&root(), "Button", engine::RectTransform::fixed({0, 0}, {200, 200}, {200, 64}),
                                  "button.primary", "Play", nullptr);
    // Both ways of listening write to one list, so a test sees their order as well as whether each
    // fired.
    button->onButtonPress.add([this] { order.push_back("press"); });
    button->onButtonPressAction += [this] { order.push_back("action"); };
    frames(1);
    // Drops whatever was played while the button was built and first shown, leaving only the
    // sounds of the test's own presses.
    sound.played.clear();
  }
  std::vector<std::string> order;
  RecordingSound sound;
  UIButton* button = nullptr;
};

TEST_F(ButtonTest, ClickFiresTwoTenthsAfterAReleaseInside) {
  // Pressed while it is still popping in: the press starts from the button's resting size.
  engine::Input::pointerDown({200, 200});
  // Checked before any frame runs: the sound belongs to the press and does not wait for the click.
  EXPECT_EQ(sound.played, std::vector<AudioClips>{AudioClips::ButtonTap});
  run(0.1);
  EXPECT_LT(button->node()->localScale().x, 1.f);  // pressed in
  engine::Input::pointerUp({205, 205});
  // The two runs bracket the delay: nothing at 0.18 s after the release, both callbacks by 0.22 s.
  run(0.18);
  EXPECT_TRUE(order.empty());
  run(0.04);
  EXPECT_EQ(order, (std::vector<std::string>{"press", "action"}));
  run(1.0);
  EXPECT_FLOAT_EQ(button->node()->localScale().x, 1.f);  // back to its size
}

TEST_F(ButtonTest, AReleaseOutsideFiresNothingButThePressStillShows) {
  engine::Input::pointerDown({200, 200});
  engine::Input::pointerUp({600, 600});
  // Well past the 0.2 s delay, so a click that was merely late would show up too.
  run(1.0);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(sound.played.size(), 1u);
  EXPECT_FALSE(button->pointerInsideTheButton);
}

TEST_F(ButtonTest, ADisabledButtonLooksDisabledAndIgnoresPresses) {
  // The state changes both the panel's colour and the label's opacity, and enabling the button
  // again at the end has to bring the normal colour back.
  button->ChangeButtonState(ButtonState::Disabled);
  const UIButtonStyleEntry* style = button->style->currentStyle();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(button->node()->getComponent<engine::Panel>()->color, style->disabledColor);
  EXPECT_FLOAT_EQ(button->node()->find("Label")->getComponent<engine::Label>()->color().a, 0.5f);
  engine::Input::pointerDown({200, 200});
  // The same 0.1 s after which an enabled button is already smaller, so a full scale here means
  // the press was ignored.
  run(0.1);
  EXPECT_FLOAT_EQ(button->node()->localScale().x, 1.f);
  engine::Input::pointerUp({200, 200});
  run(1.0);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(sound.played.empty());
  button->ChangeButtonState(ButtonState::Enabled);
  EXPECT_EQ(button->node()->getComponent<engine::Panel>()->color, style->normalColor);
}

TEST_F(ButtonTest, StyleSetsPivotHeightAndPressedColour) {
  // Compared with the style entry itself, not with fixed numbers, so a change to the style's
  // values does not break the test.
  const UIButtonStyleEntry* style = button->style->currentStyle();
  EXPECT_FLOAT_EQ(button->node()->rect().sizeDelta.y, style->buttonHeight);
  EXPECT_FLOAT_EQ(button->node()->rect().pivot.y, style->verticalPivot);
  EXPECT_EQ(button->buttonPressedColor, style->pressedColor);
}

TEST_F(ButtonTest, AppearingPopsInFromFlat) {
  button->appearAnimation = true;
  // Switched off and on again to make the button appear anew with the animation set. The height is
  // flat at once, before any frame, and full by 0.6 s.
  button->node()->setActive(false);
  button->node()->setActive(true);
  EXPECT_FLOAT_EQ(button->node()->localScale().y, 0.f);
  run(0.6);
  EXPECT_FLOAT_EQ(button->node()->localScale().y, 1.f);
}

}  // namespace
