// Cutting one line of text to a width with "…", measured in the real font, and the label that
// draws a name cut to its box.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "engine/Fonts.h"
#include "engine/Label.h"
#include "engine/Node.h"

using namespace engine;

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";
constexpr TextStyle kStyle{20, false};

float widthOf(const std::string& text, TextStyle style = kStyle) { return Fonts::instance().measure(text, style).x; }

bool endsWithEllipsis(const std::string& s) {
  return s.size() >= kEllipsis.size() && s.compare(s.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0;
}

// Every multi-byte sequence whole: no lead byte without its continuation bytes and no stray ones.
bool wellFormed(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 99;
    if (extra == 99 || i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

TEST(Ellipsis, TextThatFitsIsLeftAsItIs) {
  for (const std::string text : {"Ada", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "", "a b"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ellipsize(text, kStyle, widthOf(text)), text) << "exactly as wide as the room";
    EXPECT_EQ(ellipsize(text, kStyle, 1000), text);
  }
}

TEST(Ellipsis, ALongNameIsCutToTheLongestStartThatFitsWithTheEllipsis) {
  const std::string name = "Maximilian Alexander Fitzgerald-Johnston";
  ASSERT_EQ(name.size(), 40u);
  for (TextStyle style : {TextStyle{20, false}, TextStyle{16, true}, TextStyle{32, false}}) {
    for (float room : {60.f, 128.f, 200.f}) {
      SCOPED_TRACE(std::to_string(style.size) + (style.bold ? " bold, " : ", ") + std::to_string(room));
      const std::string cut = ellipsize(name, style, room);
      ASSERT_TRUE(endsWithEllipsis(cut)) << cut;
      EXPECT_LE(widthOf(cut, style), room) << cut;
      const std::string head = cut.substr(0, cut.size() - kEllipsis.size());
      ASSERT_EQ(name.compare(0, head.size(), head), 0) << "a start of the name: " << cut;
      // The longest: one more letter would not fit (spaces before the cut are dropped, so skip them).
      size_t more = head.size();
      while (more < name.size() && name[more] == ' ') ++more;
      EXPECT_GT(widthOf(name.substr(0, more + 1) + kEllipsis, style), room) << cut;
    }
  }
}

TEST(Ellipsis, NoSpaceIsLeftBeforeTheEllipsis) {
  const std::string name = "Ann Marie Smith";
  EXPECT_EQ(ellipsize(name, kStyle, widthOf("Ann" + kEllipsis)), "Ann" + kEllipsis);
  EXPECT_EQ(ellipsize(name, kStyle, widthOf("Ann " + kEllipsis)), "Ann" + kEllipsis);
}

// At every width from nothing to the whole name, the result fits, and a cut never splits a
// character: not a multi-byte sequence, not a letter from its combining accent, not an emoji family.
TEST(Ellipsis, MultiByteNamesAreCutBetweenCharactersAtEveryWidth) {
  const std::string combining =
      "Jose\xCC\x81 Mari\xCC\x81"
      "a";
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // woman, joiner, girl
  const std::string names[] = {
      "\xC3\x90or\xC4\x91"
      "e \xC5\xA0\xC4\x87"
      "epanovi\xC4\x87-\xC5\xBDlatkovi\xC4\x87",                                   // Latin with háčeks
      "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0\xD0\xBD\xD0\xB4\xD1\x80",  // Cyrillic
      "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E\xE5\xB1\xB1\xE7\x94\xB0",  // three-byte
      combining,
      "Kim " + family + family + family,
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const float whole = widthOf(name);
    ASSERT_GT(whole, 0);
    for (float room = 0; room <= whole + 1; room += 1) {
      const std::string cut = ellipsize(name, kStyle, room);
      ASSERT_TRUE(wellFormed(cut)) << room;
      ASSERT_LE(widthOf(cut), room) << cut;
      if (cut == name || cut.empty()) continue;
      ASSERT_TRUE(endsWithEllipsis(cut)) << cut;
      std::string head = cut.substr(0, cut.size() - kEllipsis.size());
      ASSERT_EQ(name.compare(0, head.size(), head), 0) << cut;
      // What follows the cut starts a character of its own.
      const std::string rest = name.substr(head.size());
      EXPECT_NE(rest.rfind("\xCC\x81", 0), 0u) << "an accent kept from its letter: " << cut;
      EXPECT_NE(rest.rfind("\xE2\x80\x8D", 0), 0u) << "a joined emoji split: " << cut;
      EXPECT_FALSE(head.size() >= 3 && head.compare(head.size() - 3, 3, "\xE2\x80\x8D") == 0) << cut;
    }
  }
}

TEST(Ellipsis, AWidthTooNarrowForAnyLetterGivesTheEllipsisAloneOrNothing) {
  const std::string name = "Wolfgang";
  const float dots = widthOf(kEllipsis);
  ASSERT_LT(dots, widthOf("W" + kEllipsis));
  EXPECT_EQ(ellipsize(name, kStyle, dots), kEllipsis);
  EXPECT_EQ(ellipsize(name, kStyle, dots - 1), "");
  EXPECT_EQ(ellipsize(name, kStyle, 0), "");
  EXPECT_EQ(ellipsize(name, kStyle, -5), "");
}

TEST(Ellipsis, TheFirstCharacterOfANameIsAWholeCharacter) {
  struct Case {
    std::string name, initial;
  } cases[] = {{"Ada", "A"},
               {"\xC3\x89lodie", "\xC3\x89"},
               {"E\xCC\x81milie", "E\xCC\x81"},
               {"\xE5\xB1\xB1\xE7\x94\xB0", "\xE5\xB1\xB1"},
               {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 Kim", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(firstCharacter(c.name), c.initial) << c.name;
}

class EllipsisLabel : public EngineFixture {};

// The label keeps the whole text and draws it cut to the width its node has now, in its own font.
TEST_F(EllipsisLabel, DrawsTheTextCutToItsCurrentWidthAndSize) {
  Node* n = root().createChild("Name");
  auto* label = n->addComponent<Label>("Maximilian Alexander Fitzgerald-Johnston", 20);
  label->setBox({150, 30});
  label->setEllipsis(true);

  const auto drawnFits = [&] {
    EXPECT_TRUE(endsWithEllipsis(label->shownText())) << label->shownText();
    EXPECT_LE(label->layout().size.x, label->area().w) << label->shownText();
    EXPECT_EQ(label->layout().lines, 1);
  };
  drawnFits();
  EXPECT_EQ(label->text(), "Maximilian Alexander Fitzgerald-Johnston");
  const std::string at150 = label->shownText();

  label->setBox({90, 30});
  drawnFits();
  EXPECT_LT(label->shownText().size(), at150.size());

  label->setSize(28);
  drawnFits();
  EXPECT_EQ(label->shownText(), ellipsize(label->text(), {28, false}, 90));

  label->setBox({2000, 30});
  EXPECT_EQ(label->shownText(), label->text()) << "room enough: the whole name";

  // A node with a rectangle fits to the rectangle's width.
  Node* framed = root().createChild("Framed");
  framed->setRect(RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {120, 30}));
  auto* inRect = framed->addComponent<Label>("<b>Maximilian</b> Alexander Fitzgerald-Johnston", 20);
  inRect->setEllipsis(true);
  EXPECT_LE(inRect->layout().size.x, 120);
  EXPECT_EQ(inRect->shownText().rfind("<b>", 0), 0u) << "a name is plain text: its brackets are letters";
}
