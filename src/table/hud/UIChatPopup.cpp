/*
 * Builds the chat window with its badge and runs the transcript. A typed line goes from the field
 * through SubmitMessage to the room; OnMessageRecieved is what puts lines into the transcript, so
 * sending adds nothing by itself. append stores the markup, and refresh picks the run of lines
 * that fits the box, counted back from the newest by scrollBack_. lines_ and heights_ run in
 * parallel and have to grow and shrink together. A drag, a new line and opening the window all end
 * in refresh, which also brings scrollBack_ into range.
 */
#include "table/hud/UIChatPopup.h"

#include <algorithm>

#include "backend/PlayerProfile.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"
#include "online/ChatPayload.h"
#include "table/PhotonManager.h"
#include "ui/UIController.h"
#include "table/hud/HudStyle.h"
#include "ui/Game.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIPalette.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using place::at;

namespace {

// The window keeps clear of the gameplay bar's top 90 pixels on the 720-pixel canvas, so the pot
// and the round stay in sight above it.
constexpr Vec2 kWindow{860, 580};
constexpr float kTranscriptTop = 96;
constexpr Vec2 kTranscript{kWindow.x - 48, 374};
constexpr Vec2 kMargin{20, 12};
// The row's centre: 96 + 374 + 14 + 32 = 516, so parts 62 high end at 547, inside the window's
// 580.
constexpr float kInputRowY = kTranscriptTop + kTranscript.y + 14 + 32;
constexpr Vec2 kSend{170, 62};
// The field takes what Send and the gap leave of the transcript's width: 812 - 170 - 14 = 628.
constexpr Vec2 kInput{kTranscript.x - kSend.x - 14, 62};
constexpr int kTextSize = 20;
constexpr float kBadge = 24;

RectTransform top(float centreY, Vec2 size, float x = 0) { return at({0.5f, 0}, {x, centreY}, size); }

// Dragging the transcript down brings older lines into view, a line per line's height dragged.
class TranscriptDrag : public engine::Component, public engine::PointerHandler {
 public:
  UIChatPopup* popup = nullptr;
  float lineHeight = kTextSize * 1.2f;

  bool handlesDrag() const override { return true; }
  bool handlesClick() const override { return false; }
  bool hitTest(Vec2 local) const override { return node()->localRect().contains(local); }
  // A new drag starts from zero, so the part of a line left over from the last one does not count.
  void onBeginDrag(const engine::PointerEvent&) override { carried_ = 0; }
  void onDrag(const engine::PointerEvent& e) override {
    // Screen pixels to the canvas's: the window is drawn at the canvas's scale.
    const float scale = node()->worldRect().h / std::max(1.f, node()->localRect().h);
    carried_ += e.delta.y / std::max(0.01f, scale);
    // The cast cuts towards zero, so both directions behave alike: 60 pixels at 24 a line give 2
    // lines and keep 12 for the next event, and -30 gives -1 and keeps -6.
    const int lines = static_cast<int>(carried_ / lineHeight);
    if (lines == 0 || !popup) return;
    carried_ -= static_cast<float>(lines) * lineHeight;
    // No range check is needed here: refresh clamps the value when the drag runs past either end.
    popup->scrollBack(popup->scrolledBack() + lines);
  }

 private:
  float carried_ = 0;
};

}  // namespace

// One event shared by all popups, made on first use, so a listener can subscribe before a window
// exists.
engine::Event<const UIChatPopup::ShownLine&>& UIChatPopup::onLineShown() {
  static engine::Event<const ShownLine&> e;
  return e;
}

UIChatPopup* UIChatPopup::build(UIController& c, Node* canvas, Node* chatButton) {
  Node* body = nullptr;
  UIWindow* window = UIBuild::window(c, canvas, UIWindows::ChatWindow, LKeys::TABLECHAT, kWindow, &body);
  auto* popup = window->node()->addComponent<UIChatPopup>();
  popup->chatPopUpRoot = window->node();
  if (Node* close = body->find("Close")) popup->closePanelButton = close->getComponent<UIButton>();

  // The talk sits on the dark felt, where the white, red and green of the lines read best.
  Node* panel =
      UIBuild::panel(body, "Transcript", top(kTranscriptTop + kTranscript.y / 2, kTranscript), UIPalette::feltDeep, 18);
  panel->getComponent<engine::Panel>()->raycastTarget = false;
  auto* drag = panel->addComponent<TranscriptDrag>();
  drag->popup = popup;
  RectTransform area = RectTransform::stretch();
  area.setOffsets(kMargin, {-kMargin.x, -kMargin.y});
  engine::Label* label = ownStyle(UIBuild::text(panel, "Lines", area, "", "text.dialogBody", HAlign::Left, true),
                                  kTextSize, UIPalette::cream);
  // Text is held to the bottom, so a short transcript sits just above the input row and the newest
  // line keeps its place.
  label->setAlignment(HAlign::Left, engine::VAlign::Bottom);
  popup->chatWindowMessageLabel = label;
  drag->lineHeight = static_cast<float>(kTextSize) * 1.2f;
  engine::Label* hint =
      ownStyle(UIBuild::keyText(panel, "Empty", engine::RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {600, 120}),
                                LKeys::NOCHATYET, "text.dialogBody", HAlign::Center, true),
               kTextSize, UIPalette::creamDim);
  popup->emptyHint = hint->node();

  popup->inputField =
      UIBuild::inputField(body, "Input", top(kInputRowY, kInput, -(kSend.x + 14) / 2), LKeys::ENTERCHATTEXT);
  // This limits typing only; SubmitMessage still cleans the line before it is sent.
  popup->inputField->characterLimit = static_cast<int>(online::ChatLimits::LINE_CHARS);
  popup->inputField->onSubmit.add([popup](const std::string& text) { popup->SubmitMessage(text); });
  UIBuild::button(body, "Send", top(kInputRowY, kSend, (kInput.x + 14) / 2), "button.primary", LKeys::SUBMIT,
                  [popup] { popup->SubmitMessage(popup->inputField->text()); });

  // The badge: a red dot in a cream ring on the chat button's top right corner.
  if (chatButton) {
    Node* badge =
        UIBuild::panel(chatButton, "NewMessage", at({1, 0}, {-8, 8}, {kBadge, kBadge}), UIPalette::cream, kBadge / 2);
    badge->getComponent<engine::Panel>()->raycastTarget = false;
    // The dot is 6 smaller than the 24 badge, which leaves a cream ring 3 wide around it.
    Node* dot = UIBuild::panel(badge, "Dot", at({0.5f, 0.5f}, {0, 0}, {kBadge - 6, kBadge - 6}), UIPalette::red,
                               (kBadge - 6) / 2);
    dot->getComponent<engine::Panel>()->raycastTarget = false;
    popup->messageNotificationIcon = badge;
  }
  popup->hideNotification();
  popup->refresh();
  return popup;
}

// Opening the window counts as reading: the badge goes, and the view returns to the newest line
// whatever was scrolled to before.
void UIChatPopup::onEnable() {
  hideNotification();
  scrollBack_ = 0;
  refresh();
}

void UIChatPopup::hideNotification() {
  if (messageNotificationIcon) messageNotificationIcon->setActive(false);
}

bool UIChatPopup::showingChatWindow() const { return chatPopUpRoot && chatPopUpRoot->activeInHierarchy(); }

// Reads the badge's own flag, not its parents' state, so it stays true while the HUD around the
// badge is hidden.
bool UIChatPopup::notificationShowing() const {
  return messageNotificationIcon && messageNotificationIcon->activeSelf();
}

void UIChatPopup::SubmitMessage(const std::string& text) {
  const std::string line = online::cleanChatLine(text);
  if (line.empty()) return;
  const std::string payload = online::buildChatPayload(PlayerProfile::playerName(), line);
  // Without a manager the typed text stays in the field, as it is cleared only after the line has
  // been handed over.
  if (!PhotonManager::instance) return;
  PhotonManager::instance->SendMessageToRoomChat(payload);
  if (inputField) inputField->setText("");
}

void UIChatPopup::OnMessageRecieved(const std::string& sender, const std::string& message) {
  if (message.empty() || !PhotonManager::instance) return;
  const online::ChatMessage read = online::readChatPayload(message);
  if (read.message.empty()) return;
  // The sender's id decides whose line it is, not the name in the payload, so another player using
  // the same name still appears on the left.
  const bool own = sender == PhotonManager::instance->chatSenderId();
  // Nothing another device wrote may act as markup here: both texts go in escaped.
  const std::string text = engine::escapeRichText(read.message);
  if (own) {
    // The leading line break separates this entry from the one above; lineHeight and refresh cut
    // it off by position, so it must stay the first character. The tags are left open because the
    // next entry sets its own alignment and colour.
    append("\n<align=\"right\" ><color=\"white\">" + text);
    hideNotification();
  } else {
    const std::string name = read.name.empty() ? Game::GetLocTxt(LKeys::PLAYER) : read.name;
    append("\n<align=\"left\" ><color=\"red\">" + engine::escapeRichText(name) + ": <color=\"green\">" + text);
    if (!showingChatWindow() && messageNotificationIcon) messageNotificationIcon->setActive(true);
  }
  // Raised after append, so listeners find the line already in the transcript. The texts are the
  // unescaped ones, and the name is empty where the window shows the word for a player instead.
  onLineShown().raise(ShownLine{sender, read.name, read.message, own});
}

void UIChatPopup::append(std::string markup) {
  lines_.push_back(std::move(markup));
  // A negative height means not measured yet; lineHeight fills it in when refresh first needs it.
  heights_.push_back(-1);
  while (lines_.size() > online::ChatLimits::TRANSCRIPT_LINES) {
    lines_.pop_front();
    heights_.pop_front();
  }
  // Reading back stays on the lines being read; a new line moves them up by one.
  if (scrollBack_ > 0) ++scrollBack_;
  refresh();
}

void UIChatPopup::scrollBack(int lines) {
  scrollBack_ = lines;
  refresh();
}

// Measures a line on first use and keeps the result. The label must exist and width must be the
// one in measuredWidth_, or the stored height would belong to another layout.
float UIChatPopup::lineHeight(std::size_t i, float width) {
  if (heights_[i] < 0) {
    const std::string& markup = lines_[i];
    // The line break is left out of the measurement, since it would add an empty row to the
    // height.
    auto runs = engine::parseRichText(markup.substr(1), chatWindowMessageLabel->textStyle(),
                                      chatWindowMessageLabel->color(), HAlign::Left);
    heights_[i] = engine::layoutText(runs, width).size.y;
  }
  return heights_[i];
}

// Rebuilds the label's text from the lines in view. The null checks let it run before build has
// set the label and the hint.
void UIChatPopup::refresh() {
  if (emptyHint) emptyHint->setActive(lines_.empty());
  if (!chatWindowMessageLabel) return;
  const engine::Rect area = chatWindowMessageLabel->area();
  // Wrapping depends on the width, so a change of width makes the stored heights void.
  if (area.w != measuredWidth_) {
    std::fill(heights_.begin(), heights_.end(), -1.f);
    measuredWidth_ = area.w;
  }
  const int count = static_cast<int>(lines_.size());
  // At least one line stays in view: with 5 lines the furthest scroll is 4, which leaves the
  // oldest. An empty transcript gives 0.
  scrollBack_ = std::clamp(scrollBack_, 0, std::max(0, count - 1));
  // From the newest line in view upwards, as many whole lines as the box holds (at least one).
  const int end = count - scrollBack_;
  int begin = end;
  float used = 0;
  while (begin > 0) {
    const float h = area.w > 0 ? lineHeight(static_cast<std::size_t>(begin - 1), area.w) : 0;
    if (area.h > 0 && begin < end && used + h > area.h) break;
    used += h;
    --begin;
  }
  std::string text;
  for (int i = begin; i < end; ++i) text += i == begin ? lines_[i].substr(1) : lines_[i];
  chatWindowMessageLabel->setText(text);
}

}  // namespace hearts
