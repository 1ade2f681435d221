/*
 * Builds and runs three layers under one root: the dialog card, the loading screen and the toast.
 * Show and ShowLoading start with ForceHideDialog, which clears the first two layers, so one
 * replaces the other; the toast has its own group and timer and is left alone. An answer travels
 * from a button through fadeOutDialog to ButtonCallback, which hides everything and then runs the
 * callback. The callback must be stored before Show is called. Fades run as tweens on a layer's
 * Group and moves as tweens on the card, so killing those targets stops a running animation before
 * the next begins.
 */
#include "ui/Dialog.h"

#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "ui/TextCase.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"
#include "ui/UIServices.h"
#include "ui/UITimings.h"

namespace hearts {

using engine::Node;
using engine::RectTransform;

namespace {
engine::Label* buttonLabel(UIButton* b) { return b->node()->find("Label")->getComponent<engine::Label>(); }
}  // namespace

Node* Dialog::build(Node& parent) {
  Node* root = UIBuild::node(&parent, "DialogPanel", RectTransform::stretch());
  auto* d = root->addComponent<Dialog>();

  // Dialog layer: dim backdrop and the card.
  d->dialogLayer = UIBuild::node(root, "DialogLayer", RectTransform::stretch());
  d->dialogGroup = d->dialogLayer->addComponent<engine::Group>();
  // The backdrop takes the pointer over the full screen, so what lies under the dialog gets no
  // taps while the layer is active.
  d->dialogLayer->addComponent<engine::Panel>(UIPalette::dim, 0)->raycastTarget = true;
  d->dialogPanel = UIBuild::node(d->dialogLayer, "Panel", RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {680, 400}));
  Node* card = UIBuild::card(d->dialogPanel, "Card", RectTransform::stretch(), UIPalette::cream, 30);
  Node* band =
      UIBuild::panel(card, "TitleBand", RectTransform::fixed({0.5f, 0}, {0, 48}, {656, 76}), UIPalette::felt, 24);
  UIBuild::panel(band, "Rule", RectTransform::fixed({0.5f, 1}, {0, -3}, {620, 3}), UIPalette::gold, 1);
  d->title = UIBuild::text(band, "Title", RectTransform::stretch(), "", "text.dialogTitle");
  RectTransform bodyRect = RectTransform::fixed({0.5f, 0}, {0, 196}, {600, 190});
  d->body = UIBuild::text(card, "Body", bodyRect, "", "text.dialogBody", engine::HAlign::Center, true);

  // OK and Yes share one handler, so a one-button dialog also answers with response true.
  auto yes = [d] { d->OnButtonYes(); };
  auto no = [d] { d->OnButtonNo(); };
  // OK sits centred in the row that Yes and No share, so they can't be shown together. Yes and No
  // have centres 290 apart and are 260 wide, which leaves a gap of 30.
  d->okButton =
      UIBuild::plainButton(card, "OK", RectTransform::fixed({0.5f, 1}, {0, -54}, {260, 64}), "button.primary", "", yes);
  d->yesButton = UIBuild::plainButton(card, "Yes", RectTransform::fixed({0.5f, 1}, {145, -54}, {260, 64}),
                                      "button.primary", "", yes);
  d->noButton = UIBuild::plainButton(card, "No", RectTransform::fixed({0.5f, 1}, {-145, -54}, {260, 64}),
                                     "button.secondary", "", no);
  d->okButtonText = buttonLabel(d->okButton);
  d->yesButtonText = buttonLabel(d->yesButton);
  d->noButtonText = buttonLabel(d->noButton);
  // The round button answers with response false and didCancel true, which lets the callback tell
  // it from No.
  d->cancelButton = UIBuild::plainButton(
                        card, "Cancel", RectTransform::fixed({1, 0}, {-30, 30}, {48, 48}), "button.round", "×",
                        [d] { d->CloseDialogWithCancelCallback(false); }, "text.round")
                        ->node();

  // Loading screen: darker backdrop, a ring of dots turning, the status below.
  d->loadingScreen = UIBuild::node(root, "LoadingScreen", RectTransform::stretch());
  d->loadingGroup = d->loadingScreen->addComponent<engine::Group>();
  d->loadingScreen->addComponent<engine::Panel>(UIPalette::feltDeep.withAlpha(0.82f), 0)->raycastTarget = true;
  d->loadingWheel = UIBuild::node(d->loadingScreen, "Wheel", RectTransform::fixed({0.5f, 0.5f}, {0, -40}, {110, 110}));
  // Twelve dots 30 degrees apart, clockwise from the top, growing in size and opacity to look like
  // a tail. Dot 0 is at (0, -46), size 10, opacity 0.25; dot 3 is at (46, 0); dot 11 has size 21
  // and opacity 0.9375.
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) * 30.f * 3.14159265f / 180.f;
    float size = 10.f + static_cast<float>(i);
    Node* dot =
        UIBuild::node(d->loadingWheel, "Dot",
                      RectTransform::fixed({0.5f, 0.5f}, {std::sin(a) * 46.f, -std::cos(a) * 46.f}, {size, size}));
    dot->addComponent<engine::Panel>(UIPalette::gold.withAlpha(0.25f + 0.0625f * static_cast<float>(i)), size / 2);
  }
  d->loadingText = UIBuild::text(d->loadingScreen, "Status", RectTransform::fixed({0.5f, 0.5f}, {0, 70}, {900, 60}), "",
                                 "text.loading", engine::HAlign::Center, true);
  // Uses the same path as the back key, so the same check decides whether the wait may be
  // cancelled.
  d->cancelLoadingButton =
      UIBuild::button(d->loadingScreen, "CancelLoading", RectTransform::fixed({0.5f, 1}, {0, -80}, {260, 64}),
                      "button.secondary", LKeys::CANCEL, [d] { d->HandleBack(); });

  // Toast: a dark pill near the bottom; it never catches the pointer.
  d->toastScreen = UIBuild::node(root, "Toast", RectTransform::fixed({0.5f, 1}, {0, -110}, {760, 68}));
  d->toastGroup = d->toastScreen->addComponent<engine::Group>();
  d->toastGroup->blocksRaycasts = false;
  d->toastScreen->addComponent<engine::Panel>(UIPalette::ink.withAlpha(0.9f), 34);
  UIBuild::panel(d->toastScreen, "Accent", RectTransform::fixed({0, 0.5f}, {34, 0}, {12, 12}), UIPalette::gold, 6);
  RectTransform tr = RectTransform::stretch();
  tr.setOffsets({56, 4}, {-40, -4});
  d->toastText = UIBuild::text(d->toastScreen, "Text", tr, "", "text.toast");

  // Only the layers start hidden. The root stays active because the Dialog component on it has to
  // receive updates to handle the back key.
  d->dialogLayer->setActive(false);
  d->loadingScreen->setActive(false);
  d->toastScreen->setActive(false);
  d->cancelLoadingButton->node()->setActive(false);
  return root;
}

void Dialog::onEnable() {
  // The event only raises a flag and update() acts on it, so several presses before one update
  // count as a single press.
  backSub_ = engine::Input::onBack().subscribe([this] { backPending_ = true; });
}

void Dialog::onDisable() { backSub_.reset(); }

void Dialog::update(float) {
  if (!backPending_) return;
  backPending_ = false;
  HandleBack();
}

// Does nothing unless a cancellable loading screen is up. HideLoading clears showingLoading_, so a
// second press during the fade is ignored.
void Dialog::HandleBack() {
  if (!(showingLoading_ && canCancelLoadingScreen_)) return;
  HideLoading();
  // The delay equals the fade time of 0.5 s, so the callback runs as the screen finishes
  // disappearing. It is moved out of the member before the call, which lets it open another
  // loading screen with a callback of its own.
  invoke("cancelLoading", TWEENSPEED, [this] {
    auto cb = std::move(cancelLoadingScreenCallback_);
    cancelLoadingScreenCallback_ = nullptr;
    if (cb) cb();
  });
}

bool Dialog::showingToast() const { return toastScreen && toastScreen->activeSelf(); }

// Fades the layer in while the card drops into place. The card stays inactive until the fade's
// onStart has put it above its resting place, so it isn't seen at its old position first.
void Dialog::fadeInDialog() {
  auto& tw = engine::Tweens::instance();
  tw.killTarget(dialogGroup);
  tw.killTarget(dialogPanel);
  dialogLayer->setActive(true);
  dialogGroup->alpha = 0;
  dialogPanel->setActive(false);
  Node* panel = dialogPanel;
  engine::Group* g = dialogGroup;
  tw.value(g, dialogLayer->lifeToken(), 0.f, 1.f, TWEENSPEED, [g](float v) { g->alpha = v; })
      .setEase(UITimings::dialogFadeEase)
      .onStart([panel] {
        // The entry clip: from far above down to rest, with a little settle.
        panel->rect().anchoredPosition = {0, -UITimings::dialogDropHeight};
        // Undoes the 0.94 scale that the exit animation leaves behind.
        panel->setLocalScale(1.f);
        panel->setActive(true);
        engine::Tweens::instance()
            .anchoredMove(panel, {0, 0}, UITimings::dialogDropSeconds)
            .setEase(UITimings::dialogDropEase);
      });
}

// Fades the layer out and then runs `done`. It leaves the layer active and the state flags set;
// the callers in this class pass a `done` that ends in ForceHideDialog, which clears them.
void Dialog::fadeOutDialog(std::function<void()> done) {
  auto& tw = engine::Tweens::instance();
  tw.killTarget(dialogGroup);
  engine::Group* g = dialogGroup;
  Node* panel = dialogPanel;
  // The exit clip: a small drop and shrink while the layer fades.
  tw.killTarget(panel);
  tw.anchoredMove(panel, {0, 40}, UITimings::dialogExitSeconds).setEase(engine::Ease::InCubic);
  tw.scaleTo(panel, {0.94f, 0.94f}, UITimings::dialogExitSeconds).setEase(engine::Ease::InCubic);
  // Starts from the current opacity, so a dialog closed halfway through its fade-in doesn't jump
  // to full opacity first.
  tw.value(g, dialogLayer->lifeToken(), g->alpha, 0.f, TWEENSPEED, [g](float v) { g->alpha = v; })
      .setEase(UITimings::dialogFadeEase)
      .onComplete(std::move(done));
}

// Returns the dialog and loading layers to their hidden state at once, killing the tweens that
// would otherwise go on changing them. It doesn't touch `callback`: DialogBox stores that just
// before Show, and Show calls this first, so clearing it here would lose the answer.
void Dialog::ForceHideDialog() {
  showingLoading_ = false;
  showingDialog_ = false;
  answering_ = false;
  auto& tw = engine::Tweens::instance();
  tw.killTarget(dialogGroup);
  tw.killTarget(dialogPanel);
  tw.killTarget(loadingGroup);
  dialogPanel->setActive(false);
  dialogLayer->setActive(false);
  okButton->node()->setActive(false);
  yesButton->node()->setActive(false);
  noButton->node()->setActive(false);
  loadingScreen->setActive(false);
  UIServices::nativeAd(false);
}

void Dialog::Show(const std::string& titleText, const std::string& bodyText, const std::string& okText,
                  bool autoClose) {
  // Must come before the lines below, since it clears showingDialog_ and hides all three buttons;
  // each Show then turns on just the ones it needs.
  ForceHideDialog();
  showingDialog_ = true;
  // A one-button dialog answers after the fade, whatever an earlier dialog asked for.
  skipCallbackDelay_ = false;
  title->setText(toUpperText(titleText));
  body->setText(bodyText);
  okButtonText->setText(okText);
  cancelButton->setActive(false);
  // A dialog that closes by itself has no OK button; DialogBox holds the timer that ends it.
  okButton->node()->setActive(!autoClose);
  fadeInDialog();
}

void Dialog::Show(const std::string& titleText, const std::string& bodyText, const std::string& yesText,
                  const std::string& noText, bool showCancelButton, bool skipCallbackDelay) {
  ForceHideDialog();
  showingDialog_ = true;
  skipCallbackDelay_ = skipCallbackDelay;
  title->setText(toUpperText(titleText));
  body->setText(bodyText);
  yesButtonText->setText(yesText);
  noButtonText->setText(noText);
  yesButton->node()->setActive(true);
  noButton->node()->setActive(true);
  cancelButton->setActive(showCancelButton);
  fadeInDialog();
}

// Hides first and runs the callback last, with the member already emptied. The callback can
// therefore open a new dialog: showingDialog_ is false by then, and the new callback isn't
// overwritten on return.
void Dialog::ButtonCallback(bool yes) {
  ForceHideDialog();
  Callback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(yes, false);
}

void Dialog::OnButtonYes() {
  // answering_ stays set from the first tap until ForceHideDialog clears it, so a double tap
  // during the 0.5 s fade gives one answer.
  if (!showingDialog_ || answering_) return;
  answering_ = true;
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  if (skipCallbackDelay_) {
    // The answer now; the layer is gone already, so nothing is left to fade.
    ButtonCallback(true);
    return;
  }
  fadeOutDialog([this] { ButtonCallback(true); });
}

void Dialog::OnButtonNo() {
  if (!showingDialog_ || answering_) return;
  answering_ = true;
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  // The skip option is read only for OK and Yes; No waits for the fade in either case.
  fadeOutDialog([this] { ButtonCallback(false); });
}

void Dialog::HideDialog() {
  // Blocks the buttons during the fade, so that a late tap can't replace this closing with an
  // answer.
  answering_ = true;
  fadeOutDialog([this] { ForceHideDialog(); });
}

// The cancel path, with response false and didCancel true. The callback runs right away in both
// modes; `forceClose` only decides whether the card vanishes at once or fades out behind it.
void Dialog::CloseDialogWithCancelCallback(bool forceClose) {
  if (forceClose)
    ForceHideDialog();
  else
    HideDialog();
  // Emptying the member before the call means that closing again can't run the same callback
  // twice.
  Callback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(false, true);
}

void Dialog::ShowLoading(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                         bool hideLoadingWheel) {
  // Also stops a loading fade still running from an earlier call, whose completion would hide the
  // new screen. It clears showingLoading_, so the flag is set after it.
  ForceHideDialog();
  cancelLoadingScreenCallback_ = std::move(cancelCallback);
  canCancelLoadingScreen_ = canCancel;
  showingLoading_ = true;
  loadingWheel->setActive(!hideLoadingWheel);
  // A desktop has no back button on every device: a wait the player may end shows how.
  cancelLoadingButton->node()->setActive(canCancel);
  loadingText->setText(status);
  auto& tw = engine::Tweens::instance();
  engine::Group* g = loadingGroup;
  g->alpha = 0;
  // Kept inactive until the fade's onStart, which also starts the wheel.
  loadingScreen->setActive(false);
  Node* screen = loadingScreen;
  tw.value(g, loadingScreen->lifeToken(), 0.f, 1.f, TWEENSPEED, [g](float v) { g->alpha = v; })
      .setEase(UITimings::dialogFadeEase)
      .onStart([this, screen] {
        screen->setActive(true);
        spinWheel();
      });
}

void Dialog::spinWheel() {
  Node* wheel = loadingWheel;
  // Without this, each new loading screen would add another endless turn to the same wheel.
  engine::Tweens::instance().killTarget(wheel);
  wheel->setLocalRotation(0);
  // Progress runs from 0 to 1 and becomes 0 to 360 degrees. With linear easing and equal end
  // angles, the repeat shows no jump.
  engine::Tweens::instance()
      .run(wheel, wheel->lifeToken(), UITimings::loadingWheelTurnSeconds, nullptr,
           [wheel](float e) { wheel->setLocalRotation(360.f * e); })
      .setEase(engine::Ease::Linear)
      .setLoops(-1);
}

void Dialog::HideLoading() {
  showingDialog_ = false;
  showingLoading_ = false;
  auto& tw = engine::Tweens::instance();
  tw.killTarget(loadingGroup);
  engine::Group* g = loadingGroup;
  Node* screen = loadingScreen;
  Node* wheel = loadingWheel;
  // The screen stays active until the fade ends, and the wheel keeps turning until then. Its tween
  // loops forever, so it has to be killed explicitly.
  tw.value(g, loadingScreen->lifeToken(), g->alpha, 0.f, TWEENSPEED, [g](float v) { g->alpha = v; })
      .setEase(UITimings::dialogFadeEase)
      .onComplete([screen, wheel] {
        screen->setActive(false);
        engine::Tweens::instance().killTarget(wheel);
      });
}

void Dialog::UpdateLoadingScreenText(const std::string& status) { loadingText->setText(status); }

void Dialog::ShowToast(const std::string& message, double showDuration) {
  toastText->setText(message);
  auto& tw = engine::Tweens::instance();
  tw.killTarget(toastGroup);
  engine::Group* g = toastGroup;
  Node* toast = toastScreen;
  // A toast already up keeps its opacity and only takes the new text.
  float from = toast->activeSelf() ? g->alpha : 0.f;
  g->alpha = from;
  // The time shrinks with the opacity still to gain: from 0 it takes 0.5 s, from 0.4 only 0.3 s.
  tw.value(g, toast->lifeToken(), from, 1.f, TWEENSPEED * (1.f - from), [g](float v) { g->alpha = v; })
      .setEase(UITimings::dialogFadeEase)
      .onStart([toast] { toast->setActive(true); });
  // Restarts the timer for the new message. With a duration of 2 s, a second toast 1.5 s after the
  // first keeps the pill up until 3.5 s, not 2 s.
  cancelInvoke("HideToast");
  invoke("HideToast", showDuration, [this] { HideToast(); });
}

void Dialog::HideToast() {
  // Stops a fade-in still in progress, so the two don't pull the opacity in opposite directions.
  auto& tw = engine::Tweens::instance();
  tw.killTarget(toastGroup);
  engine::Group* g = toastGroup;
  Node* toast = toastScreen;
  tw.value(g, toast->lifeToken(), g->alpha, 0.f, TWEENSPEED, [g](float v) { g->alpha = v; })
      .setEase(UITimings::dialogFadeEase)
      .onComplete([toast] { toast->setActive(false); });
}

}  // namespace hearts
