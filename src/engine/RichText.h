#pragma once
// Rich text: the tags <size=N>, <#RRGGBB[AA]>, <color=name|#hex>, <align=left|center|right>,
// <link=id> and <b>, each closed by its </...> tag, laid out in lines with word wrap.
// Text that is not a known tag stays as text; <lt> stands for a literal "<".
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextRun {
  std::string text;
  TextStyle style;
  Color color;
  std::string link;
  HAlign align = HAlign::Left;
  bool newline = false;  // a line break before this run
};

struct TextPiece {
  std::string text;
  TextStyle style;
  Color color;
  std::string link;
  Rect box;  // relative to the top-left of the whole block
};

struct TextBlock {
  std::vector<TextPiece> pieces;
  Vec2 size;
  int lines = 0;
};

// Splits marked-up text into runs; with rich off, the whole text is one run.
std::vector<TextRun> parseRichText(const std::string& text, TextStyle base, Color baseColor, HAlign baseAlign,
                                   bool rich = true);
// The text as it reads, with no tag taking effect: for text from outside (another player's chat
// line) put into marked-up text.
std::string escapeRichText(const std::string& plain);
// Lays runs out in lines no wider than maxWidth (0: no wrapping).
TextBlock layoutText(const std::vector<TextRun>& runs, float maxWidth);
// Reads #RGB, #RRGGBB, #RRGGBBAA or a colour name (red, green, blue, white, black, yellow, orange, grey...).
bool parseColor(const std::string& text, Color& out);

}  // namespace engine
