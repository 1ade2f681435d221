#include "Label.h"

#include <vector>

#include "engine/Fonts.h"
#include "engine/Node.h"

namespace engine {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// The code point starting at `i` and the index after it; a byte that starts no well-formed
// sequence stands for itself.
char32_t decode(const std::string& s, size_t i, size_t& next) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  next = i + 1;
  const int extra = lead >= 0xF0 && lead < 0xF8   ? 3
                    : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xC0 && lead < 0xE0 ? 1
                                                  : 0;
  if (extra == 0) return lead;
  char32_t cp = lead & (0x3F >> extra);
  for (int n = 1; n <= extra; ++n) {
    if (i + n >= s.size() || (byte(i + n) & 0xC0) != 0x80) return lead;
    cp = (cp << 6) | (byte(i + n) & 0x3F);
  }
  next = i + extra + 1;
  return cp;
}

// Marks that belong to the character before them: combining accents, variation selectors, the
// zero-width joiner (which also takes the character after it) and skin-tone modifiers.
bool attaches(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x200D;
}

// The index after the character starting at `i`, its marks included.
size_t characterEnd(const std::string& s, size_t i) {
  size_t next = i;
  decode(s, i, next);
  while (next < s.size()) {
    size_t after = next;
    const char32_t cp = decode(s, next, after);
    if (!attaches(cp)) break;
    next = after;
    if (cp == 0x200D && next < s.size()) decode(s, next, next);
  }
  return next;
}

}  // namespace

std::string firstCharacter(const std::string& utf8) {
  return utf8.empty() ? std::string() : utf8.substr(0, characterEnd(utf8, 0));
}

std::string ellipsize(const std::string& utf8, TextStyle style, float maxWidth) {
  Fonts& fonts = Fonts::instance();
  const auto fits = [&](const std::string& t) { return fonts.measure(t, style).x <= maxWidth; };
  if (utf8.empty() || fits(utf8)) return utf8;
  // Where a cut may fall: after each whole character.
  std::vector<size_t> ends;
  for (size_t i = 0; i < utf8.size(); i = ends.back()) ends.push_back(characterEnd(utf8, i));
  const auto cut = [&](size_t count) {
    std::string head = utf8.substr(0, count == 0 ? 0 : ends[count - 1]);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return head + kEllipsis;
  };
  // The longest start that fits; a start one character longer is never narrower.
  size_t lo = 0, hi = ends.size() - 1;
  if (!fits(cut(0))) return {};
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(cut(mid)))
      lo = mid;
    else
      hi = mid - 1;
  }
  return cut(lo);
}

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
  float width = wrap_ && !ellipsis_ ? a.w : 0;
  float fit = ellipsis_ ? a.w : 0;
  if (dirty_ || width != laidOutWidth_ || fit != laidOutFit_) {
    // Without a width there is nothing to fit to: the text shows whole.
    shown_ = ellipsis_ && fit > 0 ? ellipsize(text_, style_, fit) : text_;
    block_ = layoutText(parseRichText(shown_, style_, color_, halign_, rich_ && !ellipsis_), width);
    laidOutWidth_ = width;
    laidOutFit_ = fit;
    dirty_ = false;
  }
  return block_;
}

const std::string& Label::shownText() {
  layout();
  return shown_;
}

Vec2 Label::preferredSize() { return layout().size; }

Vec2 Label::origin(const TextBlock& b) const {
  Rect a = area();
  float x = a.x;
  // Without a wrapping width the block is aligned as a whole inside the area.
  if (!wrap_ || ellipsis_ || a.w <= 0) {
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
