#pragma once
// Text on a node, with the rich-text tags, word wrap inside the node's rectangle (or `width`), and
// alignment. Layout is redone only when the text or its style changes.
#include <string>

#include "engine/Component.h"
#include "engine/RichText.h"

namespace engine {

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
  Rect area() const;
  Vec2 origin(const TextBlock& b) const;

  std::string text_;
  TextStyle style_;
  Color color_ = Color::white();
  HAlign halign_ = HAlign::Center;
  VAlign valign_ = VAlign::Middle;
  bool wrap_ = true, rich_ = true, dirty_ = true;
  Vec2 box_{0, 0};
  Color shadow_{0, 0, 0, 0};
  Vec2 shadowOffset_{0, 2};
  TextBlock block_;
  float laidOutWidth_ = -1;
};

}  // namespace engine
