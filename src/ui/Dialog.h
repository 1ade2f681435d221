#pragma once
// The message layer's panel: a one- or two-button dialog, the full-screen loading screen with
// its wheel, and the toast. DialogBox is the way in for all other code.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Group;
class Label;
class Node;
}  // namespace engine

namespace hearts {

class UIButton;

class Dialog : public engine::Component {
 public:
  // response: OK or yes; didCancel: closed by the back key or by code through the cancel path.
  using Callback = std::function<void(bool response, bool didCancel)>;
  static constexpr double TWEENSPEED = 0.5;

  // Builds the standard panel under `parent` and returns its root (which holds the Dialog).
  static engine::Node* build(engine::Node& parent);

  Callback callback;

  // Parts, set by build().
  engine::Label *title = nullptr, *body = nullptr, *okButtonText = nullptr, *yesButtonText = nullptr,
                *noButtonText = nullptr, *loadingText = nullptr, *toastText = nullptr;
  UIButton *okButton = nullptr, *yesButton = nullptr, *noButton = nullptr, *cancelLoadingButton = nullptr;
  engine::Node *cancelButton = nullptr, *dialogLayer = nullptr, *dialogPanel = nullptr, *loadingScreen = nullptr,
               *loadingWheel = nullptr, *toastScreen = nullptr;
  engine::Group *dialogGroup = nullptr, *loadingGroup = nullptr, *toastGroup = nullptr;

  void Show(const std::string& titleText, const std::string& bodyText, const std::string& okText, bool autoClose);
  void Show(const std::string& titleText, const std::string& bodyText, const std::string& yesText,
            const std::string& noText, bool showCancelButton, bool skipCallbackDelay);
  void HideDialog();
  void ForceHideDialog();
  void CloseDialogWithCancelCallback(bool forceClose);
  void ShowLoading(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                   bool hideLoadingWheel);
  void HideLoading();
  void UpdateLoadingScreenText(const std::string& status);
  void ShowToast(const std::string& message, double showDuration);
  void HideToast();

  void OnButtonYes();
  void OnButtonNo();
  // The panel's own back-key rule: cancels a cancellable loading screen.
  void HandleBack();

  bool showingDialogScreen() const { return showingDialog_; }
  bool showingLoadingScreen() const { return showingLoading_; }
  bool canCancelLoadingScreen() const { return canCancelLoadingScreen_; }
  bool skipCallbackDelay() const { return skipCallbackDelay_; }
  bool showingToast() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  void fadeInDialog();
  void fadeOutDialog(std::function<void()> done);
  void ButtonCallback(bool yes);
  void spinWheel();

  bool showingDialog_ = false;
  bool skipCallbackDelay_ = false;
  bool showingLoading_ = false;
  bool canCancelLoadingScreen_ = false;
  bool answering_ = false;  // an answer is on its way: further taps are ignored
  std::function<void()> cancelLoadingScreenCallback_;
  bool backPending_ = false;
  engine::Event<>::Subscription backSub_;
};

}  // namespace hearts
