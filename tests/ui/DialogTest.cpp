// The message layer: answer timings, dropped dialogs, the loading screen and the toast.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"
#include "ui/UIController.h"

using namespace hearts;

namespace {

// Records what a dialog reports to its callback: how many times it was called, and the arguments
// of the last call. The count is needed because both flags start false, so a "No" answer, which
// also reports false for both, would otherwise look the same as no answer at all.
struct Answer {
  int calls = 0;
  bool response = false, cancelled = false;
  // The returned function holds a pointer to this object, so an Answer must stay where it is and
  // outlive the dialog it was given to. Copying or moving it after this call would leave the
  // counts in the old object.
  Dialog::Callback cb() {
    return [this](bool r, bool c) {
      ++calls;
      response = r;
      cancelled = c;
    };
  }
};

class BackRuleController : public UIController {
 public:
  // The loading screen is asked about first, and while it shows this method does nothing. So when
  // the back key ends a cancellable loading screen in the tests below, that does not happen here;
  // this method only covers message dialogs.
  void HandleBack() override {
    if (DialogBox::showingLoadingScreen()) return;
    if (DialogBox::showingDialog()) DialogBox::CloseDialogWithCancelCallback();
  }
};

class DialogTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    engine::Node* scene = root().createChild("Scene");
    controller = scene->addComponent<BackRuleController>();
    engine::Node* layer = scene->createChild("DialogBox");
    layer->setRect(engine::RectTransform::stretch());
    layer->addComponent<DialogBox>();
    frames(1);
    box = DialogBox::mInst()->messageBox();
    // The tests use box without checking it. A fatal failure in SetUp makes gtest skip the test
    // body, so a missing box is reported here instead of crashing there.
    ASSERT_NE(box, nullptr);
  }
  std::string bodyText() { return box->body->text(); }
  BackRuleController* controller = nullptr;
  Dialog* box = nullptr;
};

TEST_F(DialogTest, OkAnswersHalfASecondAfterTheTap) {
  Answer a;
  DialogBox::Show("Alert", "Body", "OK", a.cb());
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(box->title->text(), "ALERT");
  EXPECT_TRUE(box->okButton->node()->activeSelf());
  EXPECT_FALSE(box->yesButton->node()->activeSelf());
  run(0.6);
  box->OnButtonYes();
  // The answer is due 0.5 s after the tap. 0.45 s stops just short of it, and the 0.1 s that
  // follows reaches 0.55 s, just past it, so the pair of checks brackets the delay from both
  // sides.
  run(0.45);
  EXPECT_EQ(a.calls, 0);
  EXPECT_TRUE(DialogBox::showingDialog());  // still closing
  run(0.1);
  EXPECT_EQ(a.calls, 1);
  EXPECT_TRUE(a.response);
  EXPECT_FALSE(a.cancelled);
  EXPECT_FALSE(DialogBox::showingDialog());
}

TEST_F(DialogTest, AnswerTimingsOfTheTwoButtonDialog) {
  struct Case {
    bool skip, yes;
    // Calls expected before a single frame has run after the tap. Only "yes" with skip set answers
    // inside the tap itself; "no" waits for the dialog to close even with skip set, so a caller
    // cannot count on an immediate refusal.
    int callsAtOnce;
  };
  for (Case k : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}, Case{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "skip " << k.skip << " yes " << k.yes);
    Answer a;
    DialogBox::Show("Quit", "Sure?", "Yes", "No", a.cb(), false, false, k.skip);
    run(0.6);
    if (k.yes)
      box->OnButtonYes();
    else
      box->OnButtonNo();
    EXPECT_EQ(a.calls, k.callsAtOnce);
    run(0.55);
    // Checked for the immediate case too: the call made inside the tap must not be repeated when
    // the closing animation ends, so the count stays 1.
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.response, k.yes);
    EXPECT_FALSE(a.cancelled);
    EXPECT_FALSE(DialogBox::showingDialog());
  }
}

TEST_F(DialogTest, ASecondDialogIsDroppedWhileOneShowsOrIsClosing) {
  Answer first, second, third;
  DialogBox::Show("One", "first", "OK", first.cb());
  // A dropped request is not an error the caller can see. The showing dialog keeps its text, and
  // the callback passed here is not called, so code waiting for that answer would go on waiting.
  DialogBox::Show("Two", "second", "Yes", "No", second.cb());
  EXPECT_EQ(bodyText(), "first");
  run(0.6);
  box->OnButtonYes();
  // 0.2 s into the half-second close, showingDialog() still holds, and that is why the next
  // request is refused just as one made before the tap is.
  run(0.2);
  DialogBox::Show("Three", "third", "OK", third.cb());  // during the fade-out
  run(1.0);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(third.calls, 0);
}

TEST_F(DialogTest, ATapTwiceAnswersOnce) {
  Answer a;
  DialogBox::Show("One", "first", "OK", a.cb());
  run(0.6);
  box->OnButtonYes();
  // Two taps land in the same frame and a third comes 0.3 s into the close. Each of them finds the
  // box still on the screen, so visibility alone cannot be what stops a second answer.
  box->OnButtonYes();
  run(0.3);
  box->OnButtonYes();
  run(1.0);
  EXPECT_EQ(a.calls, 1);
}

TEST_F(DialogTest, BackKeyCancelsADialogAtOnceAndFadesItOut) {
  Answer a;
  DialogBox::Show("Quit", "Sure?", "Yes", "No", a.cb());
  run(0.6);
  // No frame runs between the key and the checks, so the callback has been called inside key(),
  // through HandleBack. Cancelling reports response false and cancelled true, whereas tapping "No"
  // reports cancelled false; callers can tell the two apart.
  engine::Input::key(engine::Key::Back);
  EXPECT_EQ(a.calls, 1);
  EXPECT_FALSE(a.response);
  EXPECT_TRUE(a.cancelled);
  EXPECT_TRUE(box->dialogLayer->activeSelf());
  run(0.55);
  EXPECT_FALSE(box->dialogLayer->activeSelf());
  // By now the dialog has gone and its callback has been used. A forced close at this point must
  // find nothing left to call.
  DialogBox::ForceCloseDialogWithCancelCallback();
  EXPECT_EQ(a.calls, 1);  // an answer is given once
}

TEST_F(DialogTest, CancellableLoadingScreenCancelledByBackCallsBackOnceHalfASecondLater) {
  int cancels = 0;
  DialogBox::ShowLoadingScreen("Loading", true, [&] { ++cancels; });
  run(0.6);
  engine::Input::key(engine::Key::Back);
  // The screen stops counting as shown within a frame, but the callback waits for the fade. About
  // 0.42 s after the key it has not come; after a further 0.15 s, at about 0.57 s, it has come
  // once.
  frames(1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  run(0.4);
  EXPECT_EQ(cancels, 0);
  run(0.15);
  EXPECT_EQ(cancels, 1);
  engine::Input::key(engine::Key::Back);
  run(1.0);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(box->loadingScreen->activeSelf());
}

TEST_F(DialogTest, ALoadingScreenThatCannotBeCancelledIgnoresBack) {
  int cancels = 0;
  DialogBox::ShowLoadingScreen("Loading", false, [&] { ++cancels; });
  run(0.6);
  engine::Input::key(engine::Key::Back);
  run(1.0);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_EQ(cancels, 0);
}

// Not every desktop has a back key to hand: a wait that may be ended says so with a button, which
// ends it as the back key does; one that may not shows none.
TEST_F(DialogTest, ACancellableLoadingScreenOffersItsCancelButton) {
  // The order matters: the cancellable screen ends itself inside the loop, which leaves room for a
  // new one. The other cannot be ended by the player, so the loop breaks with it still up and it
  // is hidden afterwards.
  for (bool cancellable : {true, false}) {
    int cancels = 0;
    DialogBox::ShowLoadingScreen("Loading", cancellable, [&] { ++cancels; });
    run(0.6);
    engine::Node* cancel = box->cancelLoadingButton->node();
    // Looks at the whole chain of parents, not just the button's own flag, because a button under
    // a hidden parent is not offered to the player either.
    ASSERT_EQ(cancel->activeInHierarchy(), cancellable);
    if (!cancellable) break;
    const engine::Vec2 at = cancel->worldRect().center();
    // A real press and release at the button's centre, instead of a call to its handler, so the
    // test also proves that the pointer reaches the button through whatever lies over it.
    engine::Input::pointerDown(at);
    engine::Input::pointerUp(at);
    run(1.0);
    EXPECT_FALSE(DialogBox::showingLoadingScreen());
    EXPECT_EQ(cancels, 1);
  }
  DialogBox::HideLoadingScreen();
}

TEST_F(DialogTest, ASecondLoadingScreenOnlyChangesTheText) {
  DialogBox::ShowLoadingScreen("first", true, nullptr, false, true);
  run(0.6);
  // This call asks for a screen that cannot be cancelled, yet the check below still finds it
  // cancellable. The settings of the first call stay in force until that screen ends.
  DialogBox::ShowLoadingScreen("second", false, nullptr, false, false);
  EXPECT_EQ(box->loadingText->text(), "second");
  EXPECT_TRUE(box->canCancelLoadingScreen());
  EXPECT_FALSE(box->loadingWheel->activeSelf());
}

TEST_F(DialogTest, ATwoButtonDialogReplacesTheLoadingScreen) {
  DialogBox::ShowLoadingScreen("Loading");
  run(0.6);
  Answer a;
  DialogBox::Show("Quit", "Sure?", "Yes", "No", a.cb());
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(DialogBox::showingDialog());
  run(0.6);
  EXPECT_FALSE(box->loadingScreen->activeSelf());
  EXPECT_TRUE(box->dialogPanel->activeSelf());
  EXPECT_EQ(box->dialogPanel->rect().anchoredPosition, (engine::Vec2{0, 0}));  // the drop came to rest
}

TEST_F(DialogTest, AToastReplacesTheOneShowingAndRestartsItsTimer) {
  DialogBox::ShowToastMessage("first", 2.0);
  run(1.0);
  DialogBox::ShowToastMessage("second", 2.0);
  EXPECT_EQ(box->toastText->text(), "second");
  // 2.9 s after the first toast and 1.9 s after the second. Had the first timer survived, it would
  // have ended at 2 s and the toast would be fading or gone.
  run(1.9);
  EXPECT_TRUE(box->showingToast());
  EXPECT_GT(box->toastGroup->alpha, 0.99f);  // the first one's hide never came
  run(0.7);
  EXPECT_FALSE(box->showingToast());
}

TEST_F(DialogTest, AnAutoClosingDialogHasNoButtonAndClosesWithoutAnswer) {
  Answer a;
  // The last argument is the time in seconds: still showing at 1.9 s, gone at 2.1 s. Since the
  // callback is not called, work that has to follow such a dialog cannot hang on it.
  DialogBox::Show("Saved", "Done", "OK", a.cb(), false, true, 2);
  EXPECT_FALSE(box->okButton->node()->activeSelf());
  run(1.9);
  EXPECT_TRUE(DialogBox::showingDialog());
  run(0.2);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(a.calls, 0);
}

TEST_F(DialogTest, ADroppedAutoClosingRequestDoesNotCloseTheDialogShowing) {
  Answer shown, dropped;
  DialogBox::Show("Quit", "Sure?", "Yes", "No", shown.cb());
  DialogBox::Show("Saved", "Done", "OK", dropped.cb(), false, true, 2);
  // Longer than the 2 s of the refused request. If that request had started its timer before being
  // turned down, the timer would have closed the question the player is still reading.
  run(3.0);
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_EQ(bodyText(), "Sure?");
}

TEST_F(DialogTest, TheNetworkGuardsDialogCallsItsCallbackWhenDismissed) {
  engine::Platform::setForceOffline(true);
  int called = 0;
  // The check returns false straight away; the callback comes later, when the player dismisses the
  // dialog. Here the back key does so, which shows that a cancel counts as dismissal as well.
  EXPECT_FALSE(controller->CheckIfConnectedToInternet(true, [&] { ++called; }));
  EXPECT_EQ(box->title->text(), std::string("NO INTERNET"));
  run(0.6);
  engine::Input::key(engine::Key::Back);
  EXPECT_EQ(called, 1);
}

// A plain TEST without the fixture, so no DialogBox component exists. The static calls have to
// cope with that: they show nothing, and the callback stays uncalled, so the caller gets no
// answer.
TEST(DialogBoxWithoutInstance, EveryCallDoesNothing) {
  Answer a;
  DialogBox::Show("A", "B", "OK", a.cb());
  DialogBox::ShowLoadingScreen("x");
  DialogBox::ShowToastMessage("t");
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_EQ(a.calls, 0);
}

}  // namespace
