#include "Label.h"

#include "engine/Node.h"

namespace engine {

Label::Label(std::string text, int size, Color color, bool bold) : text_(std::move(text)), color_(color) {
  skipUpdates();
  style_.size = size;
  style_.bold = bold;
}

void Label::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
}

void Label::setSize(int size) {
  if (size == style_.size) return;
  style_.size = size;
  dirty_ = true;
}

void Label::setBold(bool b) {
  style_.bold = b;
  dirty_ = true;
}

void Label::setAlignment(HAlign h, VAlign v) {
  halign_ = h;
  valign_ = v;
  dirty_ = true;
}

Rect Label::area() const {
  if (node() && node()->hasRect()) return node()->localRect();
  return {-box_.x / 2, -box_.y / 2, box_.x, box_.y};
}

const TextBlock& Label::layout() {
  Rect a = area();
  float width = wrap_ ? a.w : 0;
  if (dirty_ || width != laidOutWidth_) {
    block_ = layoutText(parseRichText(text_, style_, color_, halign_, rich_), width);
    laidOutWidth_ = width;
    dirty_ = false;
  }
  return block_;
}

Vec2 Label::preferredSize() { return layout().size; }

Vec2 Label::origin(const TextBlock& b) const {
  Rect a = area();
  float x = a.x;
  // Without a wrapping width the block is aligned as a whole inside the area.
  if (!wrap_ || a.w <= 0) {
    x = halign_ == HAlign::Left ? a.x : halign_ == HAlign::Center ? a.x + (a.w - b.size.x) / 2 : a.x + a.w - b.size.x;
  }
  float y = valign_ == VAlign::Top      ? a.y
            : valign_ == VAlign::Middle ? a.y + (a.h - b.size.y) / 2
                                        : a.y + a.h - b.size.y;
  return {x, y};
}

std::string Label::linkAt(Vec2 local) {
  const TextBlock& b = layout();
  Vec2 o = origin(b);
  for (const auto& p : b.pieces)
    if (!p.link.empty() && Rect{o.x + p.box.x, o.y + p.box.y, p.box.w, p.box.h}.contains(local)) return p.link;
  return {};
}

void Label::draw(Renderer& r, const Affine& world, float alpha) {
  if (text_.empty()) return;
  const TextBlock& b = layout();
  Vec2 o = origin(b);
  for (const auto& p : b.pieces) {
    auto tex = r.textTexture(p.text, p.style);
    if (!tex) continue;
    Rect box{o.x + p.box.x, o.y + p.box.y, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    if (shadow_.a > 0)
      r.drawTexture(*tex, world, {box.x + shadowOffset_.x, box.y + shadowOffset_.y, box.w, box.h},
                    shadow_.withAlpha(shadow_.a * alpha * p.color.a));
    r.drawTexture(*tex, world, box, p.color.withAlpha(p.color.a * alpha));
  }
}

}  // namespace engine
