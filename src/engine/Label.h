#pragma once
// Text on a node, with the rich-text tags, word wrap inside the node's rectangle (or `width`), and
// alignment; or one line of plain text cut with an ellipsis to fit. Layout is redone only when the
// text, its style or its width changes.
#include <string>

#include "engine/Component.h"
#include "engine/RichText.h"

namespace engine {

// The text itself when it is at most `maxWidth` pixels wide in `style`; otherwise its longest start
// that fits with "…" after it, the spaces before the "…" dropped; empty when not even "…" fits.
// Cuts fall between characters, and a combining mark or joiner stays with the character before it.
std::string ellipsize(const std::string& utf8, TextStyle style, float maxWidth);
// The first character of a text (with its combining marks), for initials; empty for empty text.
std::string firstCharacter(const std::string& utf8);

class Label : public Component {
 public:
  Label() { skipUpdates(); }
  Label(std::string text, int size, Color color = Color::white(), bool bold = false);

  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  void setSize(int size);
  int fontSize() const { return style_.size; }
  void setBold(bool b);
  void setColor(Color c) {
    color_ = c;
    dirty_ = true;
  }
  Color color() const { return color_; }
  void setAlignment(HAlign h, VAlign v = VAlign::Middle);
  void setWrap(bool wrap) {
    wrap_ = wrap;
    dirty_ = true;
  }
  void setRich(bool rich) {
    rich_ = rich;
    dirty_ = true;
  }
  // For plain nodes: the box the text is laid out in, centred on the node.
  void setBox(Vec2 box) {
    box_ = box;
    dirty_ = true;
  }
  // One line of plain text (tags are text, no wrap) cut with "…" to the width of the area, as
  // measured in the label's font: for names and other text of any length that must keep to its place.
  void setEllipsis(bool on) {
    ellipsis_ = on;
    dirty_ = true;
  }
  bool ellipsis() const { return ellipsis_; }
  // The text as it is drawn: with ellipsis on, cut to the area's current width.
  const std::string& shownText();
  TextStyle textStyle() const { return style_; }
  // The rectangle the text is laid out in, in the node's units: its rect, else the box.
  Rect area() const;
  // Draws a dark copy offset below the text, for text over pictures.
  void setShadow(Color c, Vec2 offset = {0, 2}) {
    shadow_ = c;
    shadowOffset_ = offset;
  }

  const TextBlock& layout();
  Vec2 preferredSize();
  // The link id under a local point, empty if none.
  std::string linkAt(Vec2 local);

  void draw(Renderer& r, const Affine& world, float alpha) override;

 private:
  Vec2 origin(const TextBlock& b) const;

  std::string text_;
  TextStyle style_;
  Color color_ = Color::white();
  HAlign halign_ = HAlign::Center;
  VAlign valign_ = VAlign::Middle;
  bool wrap_ = true, rich_ = true, dirty_ = true, ellipsis_ = false;
  Vec2 box_{0, 0};
  Color shadow_{0, 0, 0, 0};
  Vec2 shadowOffset_{0, 2};
  TextBlock block_;
  std::string shown_;
  float laidOutWidth_ = -1, laidOutFit_ = -1;
};

}  // namespace engine
