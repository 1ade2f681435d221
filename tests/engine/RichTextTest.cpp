/*
 * Checks the markup parser and the line layout fed by its output. parseRichText takes a string
 * plus a starting style, colour and alignment, and returns runs of text that carry whatever values
 * are in force at that point; layoutText then turns runs into placed pieces and a line count. The
 * cases cover nesting, malformed tags, escaping and wrapping. They need no engine fixture, as both
 * steps are called directly.
 */
#include <gtest/gtest.h>

#include "engine/RichText.h"

using namespace engine;

TEST(RichText, TagsSplitRunsAndCloseInOrder) {
  // The colour is opened by the short <#FFD700> form yet closed by </color>. The two closing tags
  // side by side leave no empty run between them, hence exactly four runs.
  auto runs = parseRichText("You won <size=40><#FFD700>250</color></size> coins <b>now</b>", {24, false},
                            Color::white(), HAlign::Left);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "You won ");
  EXPECT_EQ(runs[1].text, "250");
  EXPECT_EQ(runs[1].style.size, 40);
  EXPECT_EQ(runs[1].color, Color::rgba8(255, 215, 0));
  EXPECT_EQ(runs[2].text, " coins ");
  EXPECT_EQ(runs[2].style.size, 24);
  EXPECT_EQ(runs[2].color, Color::white());
  EXPECT_TRUE(runs[3].style.bold);
}

TEST(RichText, UnknownOrBrokenTagsStayAsText) {
  for (const char* text : {"a < b", "<size=abc>x", "<blink>x</blink>", "<color=notacolor>x", "trailing <"}) {
    auto runs = parseRichText(text, {20, false}, Color::white(), HAlign::Left);
    // The parser may cut literal text into several runs, so only the joined text is compared.
    std::string joined;
    for (auto& r : runs) joined += r.text;
    EXPECT_EQ(joined, text);
  }
  // The last argument turns markup off, and even well-formed tags come back as text in one run.
  auto plain = parseRichText("<b>x</b>", {20, false}, Color::white(), HAlign::Left, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "<b>x</b>");
}

TEST(RichText, LinksAlignAndColoursAreRead) {
  auto runs = parseRichText("<align=center>Read the <link=terms><color=#3399ff>terms</color></link></align>",
                            {20, false}, Color::white(), HAlign::Left);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].align, HAlign::Center);
  EXPECT_EQ(runs[1].link, "terms");
  EXPECT_EQ(runs[1].color, Color::rgba8(0x33, 0x99, 0xff));
  Color c;
  // Three digits are doubled, so #0f0 reads as 00ff00. Eight digits are accepted as well, while
  // five digits or non-hex characters make parseColor return false.
  EXPECT_TRUE(parseColor("#0f0", c));
  EXPECT_EQ(c, Color::rgba8(0, 255, 0));
  EXPECT_TRUE(parseColor("#11223344", c));
  EXPECT_FALSE(parseColor("#12345", c));
  EXPECT_FALSE(parseColor("#zzzzzz", c));
}

TEST(RichText, WrapsAtWordsInsideTheWidthAndKeepsNewlines) {
  auto runs =
      parseRichText("the queen of spades counts thirteen\nhearts one", {20, false}, Color::white(), HAlign::Left);
  // A width of 0 means no limit: only the newline breaks the text, giving two lines.
  TextBlock wide = layoutText(runs, 0);
  EXPECT_EQ(wide.lines, 2);
  TextBlock narrow = layoutText(runs, 120);
  EXPECT_GT(narrow.lines, 3);
  for (auto& p : narrow.pieces) EXPECT_LE(p.box.x + p.box.w, 120 + 0.5f) << p.text;
  EXPECT_GT(narrow.size.y, wide.size.y);
}

// Text from outside goes into marked-up text escaped: whatever it holds reads as itself, tags and
// escapes included, while the markup around it still works.
TEST(RichText, EscapedTextReadsAsItselfInsideMarkup) {
  for (const std::string plain : {"<size=200>big</size>", "<color=red>x</color><b>", "<lt>", "a<<b", "<", "no tags"}) {
    SCOPED_TRACE(plain);
    auto runs =
        parseRichText("<color=green>" + escapeRichText(plain) + "</color>", {20, false}, Color::white(), HAlign::Left);
    std::string joined;
    for (auto& r : runs) {
      joined += r.text;
      // Size 200, bold or red could only come from a tag inside the escaped text; green is the
      // wrapper's own colour.
      EXPECT_EQ(r.style.size, 20);
      EXPECT_FALSE(r.style.bold);
      EXPECT_EQ(r.color, Color::rgba8(0, 255, 0));
    }
    EXPECT_EQ(joined, plain);
  }
}

// Tag values may be quoted and followed by a space before the closing bracket.
TEST(RichText, QuotedTagValuesMayHaveTrailingSpaces) {
  auto runs = parseRichText("a\n<align=\"right\" ><color=\"white\">b", {20, false}, Color::black(), HAlign::Left);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back().text, "b");
  EXPECT_EQ(runs.back().align, HAlign::Right);
  EXPECT_EQ(runs.back().color, Color::white());
}
