#pragma once
// A one-line text entry: a tap focuses it and places the caret, a drag selects, typed text
// (the platform's text input) replaces the selection; Backspace, Delete, arrows, Home and End
// edit as usual, Enter ends the edit.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Input.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class UIInputField : public engine::Component, public engine::PointerHandler {
 public:
  enum class ContentType { Standard, Alphanumeric, IntegerNumber };

  engine::Label* textLabel = nullptr;
  engine::Label* placeholder = nullptr;
  engine::Node* caret = nullptr;
  engine::Node* selection = nullptr;
  int characterLimit = 0;  // in characters; 0 = no limit
  ContentType contentType = ContentType::Standard;
  bool interactable = true;

  engine::Event<const std::string&> onValueChanged;
  engine::Event<const std::string&> onEndEdit;
  // Enter ends the edit and submits what was typed, as the form's own button would.
  engine::Event<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  bool isFocused() const { return focused_ == this; }
  void ActivateInputField();
  void DeactivateInputField();
  size_t caretPosition() const { return caret_; }
  // The selected bytes [start, end); empty when start == end.
  size_t selectionStart() const { return std::min(anchor_, caret_); }
  size_t selectionEnd() const { return std::max(anchor_, caret_); }
  void selectAll();

  void onPointerDown(const engine::PointerEvent& e) override;
  bool handlesDrag() const override { return true; }
  void onDrag(const engine::PointerEvent& e) override;
  bool hitTest(engine::Vec2 local) const override;

  static UIInputField* focused() { return focused_; }

 protected:
  void onDisable() override;
  void onDestroy() override;
  void update(float dt) override;

 private:
  void typed(const std::string& utf8);
  void key(engine::Key k);
  void eraseSelection();
  size_t indexAt(engine::Vec2 screen);
  float xOf(size_t index);
  void refresh();
  std::string filter(const std::string& in) const;

  std::string text_;
  size_t caret_ = 0, anchor_ = 0;
  float blink_ = 0;
  engine::Event<const std::string&>::Subscription textSub_;
  engine::Event<engine::Key>::Subscription keySub_;
  static inline UIInputField* focused_ = nullptr;
};

}  // namespace hearts
