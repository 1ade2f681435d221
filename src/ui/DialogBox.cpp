/*
 * Forwards static calls to the Dialog of the current instance, building it on first use. It
 * decides what happens when requests collide: a dialog asked for while another shows is dropped,
 * and a repeated loading request only changes the status text. It also owns the named auto-close
 * timer, which has to be cancelled before new content goes up.
 */
#include "ui/DialogBox.h"

#include "engine/Node.h"
#include "ui/UIServices.h"
#include "ui/UITimings.h"

namespace hearts {

DialogBox* DialogBox::mInst() { return inst_; }

void DialogBox::awake() { inst_ = this; }

void DialogBox::onDestroy() {
  // A newer DialogBox may have taken the place already, and destroying the older one must not
  // clear it.
  if (inst_ == this) inst_ = nullptr;
}

Dialog* DialogBox::messageBox() {
  if (!mBox && dialogTemplate) {
    mChild = dialogTemplate(*node());
    mBox = mChild ? mChild->getComponent<Dialog>() : nullptr;
    if (!mBox) {
      UIServices::log("No message box found");
      if (mChild) mChild->destroy();
      mChild = nullptr;
      // A failed build is not tried again: without a template, later calls go straight to
      // returning null.
      dialogTemplate = nullptr;
    }
  }
  return mBox;
}

namespace {
Dialog* box() {
  DialogBox* b = DialogBox::mInst();
  return b ? b->messageBox() : nullptr;
}
}  // namespace

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& ok,
                     Dialog::Callback callback, bool showNativeAd, bool autoClose,
                     float /*closeDelay: the auto-close delay is fixed*/) {
  Dialog* d = box();
  if (!d) return;
  if (showNativeAd) UIServices::nativeAd(true);
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  UIServices::playOneShot(AudioClips::ButtonTap, 1.f);
  if (d->showingDialogScreen()) return;  // dropped, callback and all
  d->callback = std::move(callback);
  d->Show(title, body, ok, autoClose);
  // Bound to this dialog: a dropped request or a later dialog must not be closed by it.
  inst_->cancelInvoke("HideDialogIfAutoCloseEnabled");
  if (autoClose)
    inst_->invoke("HideDialogIfAutoCloseEnabled", UITimings::dialogAutoClose, [] { HideDialogIfAutoCloseEnabled(); });
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& yes, const std::string& no,
                     Dialog::Callback callback, bool showNativeAd, bool showCancelButton, bool skipCallbackDelay) {
  Dialog* d = box();
  if (!d) return;
  // A question replaces a loading screen. The fade begun here is cut short by the ForceHideDialog
  // inside Show.
  if (d->showingLoadingScreen()) HideLoadingScreen();
  if (showNativeAd) UIServices::nativeAd(true);
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  if (d->showingDialogScreen()) return;
  // A timer left by an earlier auto-close dialog would close this question unanswered. It is
  // cancelled after the check above, so a dropped request leaves the timer of the visible dialog
  // running.
  inst_->cancelInvoke("HideDialogIfAutoCloseEnabled");
  d->callback = std::move(callback);
  d->Show(title, body, yes, no, showCancelButton, skipCallbackDelay);
}

void DialogBox::ShowLoadingScreen(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                                  bool showNativeAd, bool hideLoadingWheel) {
  Dialog* d = box();
  if (!d) return;
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  if (showNativeAd) UIServices::nativeAd(true);
  // The first request's cancel setting and callback stay in force.
  if (d->showingLoadingScreen()) {
    d->UpdateLoadingScreenText(status);
    return;
  }
  // The timer ends in ForceHideDialog, which hides loading screens too, so an old one would take
  // this screen down early.
  inst_->cancelInvoke("HideDialogIfAutoCloseEnabled");
  d->ForceHideDialog();
  d->ShowLoading(status, canCancel, std::move(cancelCallback), hideLoadingWheel);
}

void DialogBox::HideLoadingScreen() {
  Dialog* d = box();
  if (!d) return;
  UIServices::nativeAd(false);
  d->HideLoading();
}

void DialogBox::ShowToastMessage(const std::string& message, double showDuration) {
  Dialog* d = box();
  if (!d) return;
  UIServices::playOneShot(AudioClips::Slide, 1.f);
  d->ShowToast(message, showDuration);
}

void DialogBox::CloseDialogWithCancelCallback() {
  Dialog* d = box();
  if (d && d->showingDialogScreen()) d->CloseDialogWithCancelCallback(false);
}

void DialogBox::ForceCloseDialogWithCancelCallback() {
  // Unlike the fading version, this doesn't ask whether a dialog shows, so it also removes a
  // loading screen.
  if (Dialog* d = box()) d->CloseDialogWithCancelCallback(true);
}

// Tests no auto-close flag itself; the timer is only set for dialogs that asked for it. The
// dialog's callback is not run.
void DialogBox::HideDialogIfAutoCloseEnabled() {
  if (Dialog* d = box()) d->ForceHideDialog();
}

bool DialogBox::showingDialog() {
  // Even a query builds the panel if it doesn't exist yet.
  Dialog* d = box();
  return d && d->showingDialogScreen();
}

bool DialogBox::showingLoadingScreen() {
  Dialog* d = box();
  return d && d->showingLoadingScreen();
}

}  // namespace hearts
