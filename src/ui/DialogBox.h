/*
 * Gives other code static calls that reach one shared Dialog through the instance that woke last.
 * That instance creates the panel from its template on the first call that needs it, then keeps
 * reusing it, so callers hold no pointer and need no setup order beyond the component being awake.
 */
#pragma once
// The static way in to the message layer of the current scene. Every call does nothing when the
// scene has no DialogBox (queries then answer false, callbacks never run).
#include <functional>
#include <string>

#include "engine/Component.h"
#include "ui/Dialog.h"

namespace engine {
class Node;
}

namespace hearts {

class DialogBox : public engine::Component {
 public:
  using Template = std::function<engine::Node*(engine::Node& parent)>;

  DialogBox() : dialogTemplate(&Dialog::build) { skipUpdates(); }
  explicit DialogBox(Template t) : dialogTemplate(std::move(t)) { skipUpdates(); }

  static DialogBox* mInst();
  // Receives this component's node as parent; emptied when what it builds holds no Dialog.
  Template dialogTemplate;
  engine::Node* mChild = nullptr;
  // Null until messageBox() first succeeds.
  Dialog* mBox = nullptr;
  Dialog* messageBox();

  static void Show(const std::string& title, const std::string& body, const std::string& ok, Dialog::Callback callback,
                   bool showNativeAd = false, bool autoClose = false, float closeDelay = 0);
  static void Show(const std::string& title, const std::string& body, const std::string& yes, const std::string& no,
                   Dialog::Callback callback, bool showNativeAd = false, bool showCancelButton = false,
                   bool skipCallbackDelay = false);
  // The callback runs only when the player cancels, not when HideLoadingScreen ends the wait.
  static void ShowLoadingScreen(const std::string& status, bool canCancel = false,
                                std::function<void()> cancelCallback = nullptr, bool showNativeAd = false,
                                bool hideLoadingWheel = false);
  static void HideLoadingScreen();
  static void ShowToastMessage(const std::string& message, double showDuration = 2.0);
  static void CloseDialogWithCancelCallback();
  static void ForceCloseDialogWithCancelCallback();
  static void HideDialogIfAutoCloseEnabled();
  static bool showingDialog();
  static bool showingLoadingScreen();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  // Set in awake() and cleared when that same instance is destroyed.
  static inline DialogBox* inst_ = nullptr;
};

}  // namespace hearts
