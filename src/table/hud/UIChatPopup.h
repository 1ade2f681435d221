#pragma once
// The table's chat window: the transcript of what was said at this table, the line being typed,
// and the new-message badge on the HUD's chat button. Lines come in through the HUD for every chat
// message that reaches this device, this device's own included; what another player wrote is shown
// as the text it is, whatever markup it holds.
#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class UIController;
class UIButton;
class UIInputField;

class UIChatPopup : public engine::Component {
 public:
  engine::Node* chatPopUpRoot = nullptr;
  engine::Label* chatWindowMessageLabel = nullptr;
  UIInputField* inputField = nullptr;
  engine::Node* messageNotificationIcon = nullptr;
  UIButton* closePanelButton = nullptr;
  engine::Node* emptyHint = nullptr;

  // The chat window of the HUD, with its badge on `chatButton`.
  static UIChatPopup* build(UIController& c, engine::Node* canvas, engine::Node* chatButton);

  // Sends a typed line to the table, cleaned; a line with nothing left to send is dropped.
  void SubmitMessage(const std::string& text);
  // A chat message (sender's backend id, payload) that reached this device.
  void OnMessageRecieved(const std::string& sender, const std::string& message);
  void hideNotification();
  bool showingChatWindow() const;
  bool notificationShowing() const;

  // The transcript's lines, each with its markup, oldest first.
  const std::deque<std::string>& transcript() const { return lines_; }
  // Older lines into view by dragging the transcript down; 0 is the latest at the bottom.
  void scrollBack(int lines);
  int scrolledBack() const { return scrollBack_; }

  // Every line as it goes into the transcript: who sent it, the name it carries, its text as shown.
  struct ShownLine {
    std::string sender, name, text;
    bool own = false;
  };
  static engine::Event<const ShownLine&>& onLineShown();

 protected:
  void onEnable() override;

 private:
  void append(std::string markup);
  void refresh();
  // Heights of the transcript's lines as laid out at `width`, measured once per width.
  float lineHeight(std::size_t i, float width);

  std::deque<std::string> lines_;
  std::deque<float> heights_;
  float measuredWidth_ = -1;
  int scrollBack_ = 0;
};

}  // namespace hearts
