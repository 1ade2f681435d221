/*
 * Edits one line of UTF-8 text held as bytes, with a caret and an anchor that are byte offsets;
 * the selection is the range between them. One field at a time has the focus, through a shared
 * static pointer, and it subscribes to typed text and keys on gaining focus and drops both on
 * losing it. An edit changes the text and offsets first, then redraws through refresh(), and
 * raises onValueChanged last, so that listeners see a finished state.
 */
#include "ui/UIInputField.h"

#include <algorithm>
#include <cctype>

#include "engine/Fonts.h"
#include "engine/Label.h"
#include "engine/Node.h"

namespace hearts {

namespace {
// A UTF-8 continuation byte has the form 10xxxxxx: 0xA9 masked with 0xC0 gives 0x80 and matches,
// while the lead byte 0xC3 gives 0xC0 and does not.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Steps back one whole character: in "aé" (three bytes), index 3 passes the continuation byte at 2
// and returns 1.
size_t prevChar(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}
size_t nextChar(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}
size_t charCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}
}  // namespace

void UIInputField::setText(const std::string& t) {
  std::string f = filter(t);
  // Drops whole characters from the end until the count fits, so no multi-byte character is cut in
  // half.
  if (characterLimit > 0)
    while (charCount(f) > static_cast<size_t>(characterLimit)) f.erase(prevChar(f, f.size()));
  // Compared before text_ is overwritten; setting the same text again moves the caret to the end
  // but raises nothing.
  bool changed = f != text_;
  text_ = f;
  caret_ = anchor_ = text_.size();
  refresh();
  if (changed) onValueChanged.raise(text_);
}

std::string UIInputField::filter(const std::string& in) const {
  if (contentType == ContentType::Standard) return in;
  std::string out;
  for (char c : in) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) continue;  // accented letters are not alphanumeric here: room codes and names are ASCII
    // Alphanumeric also lets spaces through; IntegerNumber takes digits alone, so a minus sign is
    // dropped.
    if (contentType == ContentType::IntegerNumber ? std::isdigit(u) : (std::isalnum(u) || c == ' ')) out += c;
  }
  return out;
}

void UIInputField::ActivateInputField() {
  if (!interactable) return;
  // The previous field closes first, so its onEndEdit is raised before this field takes the shared
  // pointer.
  if (focused_ && focused_ != this) focused_->DeactivateInputField();
  if (focused_ == this) return;
  focused_ = this;
  textSub_ = engine::Input::onText().subscribe([this](const std::string& t) { typed(t); });
  keySub_ = engine::Input::onKey().subscribe([this](engine::Key k) { key(k); });
  blink_ = 0;
  refresh();
}

void UIInputField::DeactivateInputField() {
  // Repeated calls stop here, so hiding a field after Enter does not raise onEndEdit a second
  // time.
  if (focused_ != this) return;
  focused_ = nullptr;
  textSub_.reset();
  keySub_.reset();
  anchor_ = caret_;
  refresh();
  onEndEdit.raise(text_);
}

void UIInputField::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  refresh();
}

void UIInputField::onPointerDown(const engine::PointerEvent& e) {
  if (!interactable) return;
  bool wasFocused = isFocused();
  ActivateInputField();
  caret_ = anchor_ = indexAt(e.position);
  // When the tap that gives focus lands beyond the text, all of it is selected, so typing replaces
  // it.
  if (!wasFocused && !text_.empty() && e.position.x > node()->worldRect().x + xOf(text_.size())) selectAll();
  blink_ = 0;
  refresh();
}

void UIInputField::onDrag(const engine::PointerEvent& e) {
  if (!isFocused()) return;
  // Only the caret moves; the anchor stays where the press put it, and that opens the selection.
  caret_ = indexAt(e.position);
  refresh();
}

bool UIInputField::hitTest(engine::Vec2 local) const { return node()->localRect().contains(local); }

void UIInputField::eraseSelection() {
  size_t a = selectionStart(), b = selectionEnd();
  if (a == b) return;
  text_.erase(a, b - a);
  caret_ = anchor_ = a;
}

void UIInputField::typed(const std::string& utf8) {
  std::string add = filter(utf8);
  if (add.empty()) return;
  eraseSelection();
  if (characterLimit > 0) {
    // Room is counted after the selection is gone, and the min keeps the unsigned subtraction from
    // wrapping. With a limit of 8 and 6 characters left in the text, room is 2, so five typed
    // characters are cut to the first two.
    size_t room = static_cast<size_t>(characterLimit) - std::min(charCount(text_), static_cast<size_t>(characterLimit));
    size_t end = 0, n = 0;
    while (end < add.size() && n < room) {
      end = nextChar(add, end);
      ++n;
    }
    add.resize(end);
    if (add.empty()) return;
  }
  text_.insert(caret_, add);
  caret_ = anchor_ = caret_ + add.size();
  blink_ = 0;
  refresh();
  onValueChanged.raise(text_);
}

void UIInputField::key(engine::Key k) {
  bool changed = false;
  bool hadSelection = selectionStart() != selectionEnd();
  switch (k) {
    case engine::Key::Backspace:
      if (hadSelection)
        eraseSelection();
      else if (caret_ > 0) {
        size_t p = prevChar(text_, caret_);
        text_.erase(p, caret_ - p);
        caret_ = anchor_ = p;
      }
      changed = true;
      break;
    case engine::Key::Delete:
      if (hadSelection)
        eraseSelection();
      else if (caret_ < text_.size())
        text_.erase(caret_, nextChar(text_, caret_) - caret_);
      changed = true;
      break;
    // With a selection, Left and Right collapse it to the edge on that side instead of moving by
    // one character.
    case engine::Key::Left: caret_ = anchor_ = hadSelection ? selectionStart() : prevChar(text_, caret_); break;
    case engine::Key::Right: caret_ = anchor_ = hadSelection ? selectionEnd() : nextChar(text_, caret_); break;
    case engine::Key::Home: caret_ = anchor_ = 0; break;
    case engine::Key::End: caret_ = anchor_ = text_.size(); break;
    case engine::Key::Enter: {
      DeactivateInputField();
      // Taken after onEndEdit has run, so it includes a change made there, and copied so that a
      // submit handler calling setText does not alter the argument.
      std::string submitted = text_;
      onSubmit.raise(submitted);
      return;
    }
    case engine::Key::Tab: DeactivateInputField(); return;
    case engine::Key::Back: DeactivateInputField(); return;
  }
  blink_ = 0;
  refresh();
  if (changed) onValueChanged.raise(text_);
}

float UIInputField::xOf(size_t index) {
  if (!textLabel || index == 0) return 0;
  engine::TextStyle style{textLabel->fontSize(), false};
  return engine::Fonts::instance().measure(text_.substr(0, index), style).x;
}

size_t UIInputField::indexAt(engine::Vec2 screen) {
  if (!textLabel) return text_.size();
  engine::Rect area = textLabel->node()->worldRect();
  // xOf measures in the label's own units, so the screen distance is divided by the label's scale;
  // the lower bound avoids dividing by zero.
  float x = (screen.x - area.x) / std::max(0.001f, textLabel->node()->worldScale().x);
  size_t best = 0;
  float bestDist = 1e9f;
  // Tries each character boundary and keeps the nearest: with boundaries at 0, 10 and 22, x = 17
  // picks 22. The exit test comes last so that the end of the text is a candidate too.
  for (size_t i = 0;; i = nextChar(text_, i)) {
    float d = std::fabs(xOf(i) - x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
    if (i >= text_.size()) break;
  }
  return best;
}

void UIInputField::refresh() {
  if (textLabel) textLabel->setText(text_);
  if (placeholder) placeholder->node()->setActive(text_.empty() && !isFocused());
  if (caret) {
    caret->setActive(isFocused() && selectionStart() == selectionEnd());
    if (textLabel) caret->rect().anchoredPosition.x = textLabel->node()->localRect().x + xOf(caret_) + 1;
  }
  if (selection) {
    bool show = isFocused() && selectionStart() != selectionEnd();
    selection->setActive(show);
    if (show && textLabel) {
      float a = xOf(selectionStart()), b = xOf(selectionEnd());
      auto& r = selection->rect();
      r.pivot = {0, 0.5f};
      r.anchoredPosition.x = textLabel->node()->localRect().x + a;
      r.sizeDelta.x = b - a;
    }
  }
}

void UIInputField::update(float dt) {
  if (!isFocused() || !caret || selectionStart() != selectionEnd()) return;
  blink_ += dt;
  // Alternates every 0.53 seconds: at 0.6 the quotient truncates to 1 and the caret is hidden.
  // Typing and keys reset blink_ to 0, which restarts the visible phase.
  caret->setActive(static_cast<int>(blink_ / 0.53f) % 2 == 0);
}

void UIInputField::onDisable() { DeactivateInputField(); }

void UIInputField::onDestroy() {
  // Clears the static pointer so that the next field to take focus does not call into a destroyed
  // one.
  if (focused_ == this) focused_ = nullptr;
}

}  // namespace hearts
