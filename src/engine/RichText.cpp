/*
 * Turns marked-up text into styled runs, then lays the runs out as positioned pieces.
 * parseRichText cuts the text at tags and newlines and keeps a stack per attribute, so closing a
 * tag brings back the value before it. layoutText splits runs into words, wraps them by measured
 * width, and aligns the lines in a second pass, once the widest is known.
 */
#include "RichText.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/Fonts.h"

namespace engine {

// Takes a lower-case name, or # with 3, 6 or 8 hex digits. The output is written only on success,
// so a caller's colour survives a failed parse.
bool parseColor(const std::string& text, Color& out) {
  static const std::map<std::string, Color> names = {
      {"white", Color::rgba8(255, 255, 255)}, {"black", Color::rgba8(0, 0, 0)},
      {"red", Color::rgba8(255, 0, 0)},       {"green", Color::rgba8(0, 255, 0)},
      {"blue", Color::rgba8(0, 0, 255)},      {"yellow", Color::rgba8(255, 235, 4)},
      {"orange", Color::rgba8(255, 128, 0)},  {"grey", Color::rgba8(128, 128, 128)},
      {"gray", Color::rgba8(128, 128, 128)},  {"purple", Color::rgba8(160, 32, 240)},
      {"cyan", Color::rgba8(0, 255, 255)}};
  if (text.empty()) return false;
  if (text[0] != '#') {
    auto it = names.find(text);
    if (it == names.end()) return false;
    out = it->second;
    return true;
  }
  std::string hex = text.substr(1);
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return false;
  auto byte = [&](size_t i, size_t n) { return static_cast<int>(std::strtol(hex.substr(i, n).c_str(), nullptr, 16)); };
  if (hex.size() == 3) {
    // Multiplying by 17 doubles a hex digit: f gives 15 * 17 = 255 and 8 gives 136, which is 0x88.
    out = Color::rgba8(byte(0, 1) * 17, byte(1, 1) * 17, byte(2, 1) * 17);
  } else if (hex.size() == 6) {
    out = Color::rgba8(byte(0, 2), byte(2, 2), byte(4, 2));
  } else if (hex.size() == 8) {
    out = Color::rgba8(byte(0, 2), byte(2, 2), byte(4, 2), byte(6, 2));
  } else {
    return false;
  }
  return true;
}

std::vector<TextRun> parseRichText(const std::string& text, TextStyle base, Color baseColor, HAlign baseAlign,
                                   bool rich) {
  std::vector<TextRun> runs;
  // Each stack starts with its base value, which pop never removes, so back() is always valid and
  // a surplus closing tag changes nothing.
  std::vector<int> sizes{base.size};
  std::vector<Color> colors{baseColor};
  std::vector<HAlign> aligns{baseAlign};
  std::vector<std::string> links{""};
  int boldDepth = base.bold ? 1 : 0;
  std::string cur;
  bool pendingNewline = false;

  auto flush = [&] {
    // A pending newline yields a run even without text, which keeps blank lines: "a", two newlines
    // and "b" give three runs, the middle one empty.
    if (cur.empty() && !pendingNewline) return;
    runs.push_back({cur, {sizes.back(), boldDepth > 0}, colors.back(), links.back(), aligns.back(), pendingNewline});
    cur.clear();
    pendingNewline = false;
  };
  auto pop = [](auto& stack) {
    if (stack.size() > 1) stack.pop_back();
  };

  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\n') {
      flush();
      pendingNewline = true;
      continue;
    }
    if (rich && ch == '<') {
      size_t close = text.find('>', i);
      // With no closing bracket anywhere after it, the "<" is ordinary text.
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        Color c;
        std::string key = tag, value;
        if (auto eq = tag.find('='); eq != std::string::npos) {
          key = tag.substr(0, eq);
          value = tag.substr(eq + 1);
          // Authored markup writes <align="right" > as often as <align="right">.
          const size_t first = value.find_first_not_of(' '), last = value.find_last_not_of(' ');
          value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
          // Quotes come off only as a matching pair, and after the spaces around them have gone.
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        }
        if (tag == "lt") {
          cur += '<';
          // The loop's own increment then steps past the closing bracket. No flush is needed,
          // since the style stays the same.
          i = close;
          continue;
        }
        if (key == "size" && !value.empty()) {
          // atoi reads leading digits, so "24px" gives 24. Zero, a negative or no number leaves
          // the tag unknown, and it is shown as text.
          int n = std::atoi(value.c_str());
          if (n > 0) {
            // flush reads the tops of the stacks, so it has to come before the push; otherwise the
            // text already collected would take the new size. The other tags keep the same order.
            flush();
            sizes.push_back(n);
          } else {
            known = false;
          }
        } else if (key == "/size") {
          flush();
          pop(sizes);
        } else if (!tag.empty() && tag[0] == '#' && parseColor(tag, c)) {
          flush();
          colors.push_back(c);
        } else if (key == "color" && parseColor(value, c)) {
          flush();
          colors.push_back(c);
        } else if (key == "/color") {
          flush();
          pop(colors);
        } else if (key == "align" && (value == "left" || value == "center" || value == "right")) {
          flush();
          aligns.push_back(value == "left" ? HAlign::Left : value == "center" ? HAlign::Center : HAlign::Right);
        } else if (key == "/align") {
          flush();
          pop(aligns);
        } else if (key == "link") {
          flush();
          links.push_back(value);
        } else if (key == "/link") {
          flush();
          pop(links);
        } else if (key == "b") {
          flush();
          ++boldDepth;
        } else if (key == "/b") {
          flush();
          // The floor is the base style, so a stray closing tag can neither switch off a bold base
          // nor drive the depth below zero.
          boldDepth = std::max(base.bold ? 1 : 0, boldDepth - 1);
        } else {
          known = false;
        }
        if (known) {
          i = close;
          continue;
        }
      }
    }
    // An unknown tag arrives here at its "<" and is then copied character by character, so it
    // stays visible.
    cur += ch;
  }
  flush();
  return runs;
}

std::string escapeRichText(const std::string& plain) {
  // Every tag starts with "<": with each one written as <lt>, nothing in the text opens a tag.
  std::string out;
  out.reserve(plain.size());
  for (char c : plain) {
    if (c == '<')
      out += "<lt>";
    else
      out += c;
  }
  return out;
}

namespace {

struct Word {
  std::string text;
  // Points into the caller's runs, so a Word is valid only while that vector is unchanged.
  const TextRun* run;
  bool space;
  bool newline;
};

int ascentOf(TextStyle s) {
  TTF_Font* f = Fonts::instance().font(s);
  // Without a font the point size stands in for the ascent.
  return f ? TTF_FontAscent(f) : s.size;
}

}  // namespace

TextBlock layoutText(const std::vector<TextRun>& runs, float maxWidth) {
  // Break runs into words and spaces, keeping each run's style.
  std::vector<Word> words;
  for (const auto& r : runs) {
    if (r.newline) words.push_back({"", &r, false, true});
    size_t i = 0;
    while (i < r.text.size()) {
      // Spans alternate between spaces and everything else: "a", two spaces and "b" give three
      // words. A tab counts as part of a word.
      bool sp = r.text[i] == ' ';
      size_t j = i;
      while (j < r.text.size() && (r.text[j] == ' ') == sp) ++j;
      words.push_back({r.text.substr(i, j - i), &r, sp, false});
      i = j;
    }
  }

  TextBlock block;
  struct Line {
    std::vector<TextPiece> pieces;
    float width = 0;
    int height = 0, ascent = 0;
    HAlign align = HAlign::Left;
  };
  std::vector<Line> lines(1);
  auto& fonts = Fonts::instance();
  auto addPiece = [&](const Word& w, float width) {
    Line& l = lines.back();
    // The first piece decides the alignment of the whole line; a change later on the same line has
    // no effect on it.
    if (l.pieces.empty()) l.align = w.run->align;
    // Neighbouring words of the same run merge into one piece: fewer textures to draw.
    if (!l.pieces.empty() && l.pieces.back().link == w.run->link && l.pieces.back().style.size == w.run->style.size &&
        l.pieces.back().style.bold == w.run->style.bold && l.pieces.back().color == w.run->color) {
      l.pieces.back().text += w.text;
      // The joined text is measured afresh, because kerning can make it differ from the sum of its
      // parts.
      l.pieces.back().box.w = fonts.measure(l.pieces.back().text, w.run->style).x;
    } else {
      l.pieces.push_back({w.text, w.run->style, w.run->color, w.run->link, {l.width, 0, width, 0}});
    }
    l.width = l.pieces.back().box.x + l.pieces.back().box.w;
    l.height = std::max(l.height, fonts.lineHeight(w.run->style));
    l.ascent = std::max(l.ascent, ascentOf(w.run->style));
  };
  for (const auto& w : words) {
    if (w.newline) {
      // A line with no pieces has no height yet, so it takes that of the run that carries the
      // newline.
      if (lines.back().height == 0) lines.back().height = fonts.lineHeight(w.run->style);
      lines.emplace_back();
      lines.back().align = w.run->align;
      continue;
    }
    float width = fonts.measure(w.text, w.run->style).x;
    Line& l = lines.back();
    // The half pixel absorbs rounding: at maxWidth 100, a line of 60 takes a word of 40.4 but not
    // one of 41. A word too wide for any line is not split; it gets a line of its own and sticks
    // out.
    if (maxWidth > 0 && !w.space && !l.pieces.empty() && l.width + width > maxWidth + 0.5f) {
      // Trailing spaces do not count at a line end.
      while (!l.pieces.empty() && !l.pieces.back().text.empty() && l.pieces.back().text.back() == ' ') {
        auto& p = l.pieces.back();
        p.text.pop_back();
        p.box.w = fonts.measure(p.text, p.style).x;
        // The width has to be updated before the pop below, which ends the life of p. When a piece
        // runs empty, the loop goes on with the one before it.
        l.width = p.box.x + p.box.w;
        if (p.text.empty()) l.pieces.pop_back();
      }
      // Growing the vector may move its lines, so the reference l must not be used after this.
      lines.emplace_back();
    }
    // The size test also holds after an explicit newline, so spaces that open such a line are
    // dropped too; only the first line keeps its leading spaces.
    if (w.space && lines.back().pieces.empty() && lines.size() > 1) continue;  // no leading space after a wrap
    addPiece(w, width);
  }

  float y = 0, widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.width);
  // With no limit, lines are aligned within the widest one: if that is 200, a centred line of 120
  // starts at 40.
  float alignWidth = maxWidth > 0 ? maxWidth : widest;
  for (auto& l : lines) {
    // Reached by a line with neither pieces nor a following newline, such as the only line of an
    // empty text.
    if (l.height == 0) l.height = fonts.lineHeight(runs.empty() ? TextStyle{} : runs.front().style);
    float x0 = l.align == HAlign::Left     ? 0
               : l.align == HAlign::Center ? (alignWidth - l.width) / 2
                                           : alignWidth - l.width;
    for (auto& p : l.pieces) {
      if (p.text.empty()) continue;
      Vec2 s = fonts.measure(p.text, p.style);
      p.box.x += x0;
      // Puts mixed sizes on one baseline: in a line of ascent 30, a piece of ascent 20 starts 10
      // lower.
      p.box.y = y + static_cast<float>(l.ascent - ascentOf(p.style));
      p.box.w = s.x;
      p.box.h = s.y;
      block.pieces.push_back(std::move(p));
    }
    y += static_cast<float>(l.height);
  }
  // The width is that of the widest line, not maxWidth. A right-aligned line of 100 in a limit of
  // 300 lies at 200 to 300, while the size reports 100.
  block.size = {widest, y};
  block.lines = static_cast<int>(lines.size());
  return block;
}

}  // namespace engine
