// The chat payload: what a typed line and a name become on the way out, and what the lenient reader
// makes of any payload, the forged and the broken ones too.
#include <gtest/gtest.h>

#include <string>

#include "online/ChatPayload.h"
#include "online/GameMessageCheck.h"

using namespace online;

namespace {

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

bool printable(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

TEST(ChatPayload, TheLineKeepsOnlyPrintableAsciiTrimmedAndBounded) {
  struct Case {
    const char* what;
    std::string typed, sent;
  } cases[] = {
      {"empty", "", ""},
      {"only spaces", "   ", ""},
      {"trimmed", "  hello there  ", "hello there"},
      {"emoji only", "\xF0\x9F\x98\x80\xF0\x9F\x98\x82", ""},
      {"emoji between spaces", "  \xF0\x9F\x98\x80  ", ""},
      {"emoji after text", "gg \xF0\x9F\x98\x80", "gg"},
      {"accents lose their bytes", "caf\xC3\xA9 cr\xC3\xA8me", "caf crme"},
      {"a combining accent goes, its letter stays", "e\xCC\x81t\xC3\xA9", "et"},
      {"control characters become spaces",
       "a\tb\nc\x7F"
       "d",
       "a b c d"},
      {"delimiters stay", "a,b:c}d\"e{", "a,b:c}d\"e{"},
      {"markup stays text", "<size=200>big</size>", "<size=200>big</size>"},
      {"cut to the limit", std::string(250, 'x'), std::string(ChatLimits::LINE_CHARS, 'x')},
      {"no space left at the cut", std::string(199, 'x') + "  y", std::string(199, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanChatLine(c.typed), c.sent) << c.what;
}

TEST(ChatPayload, TheNameLosesWhatWouldEndItAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string name, sent;
  } cases[] = {
      {"plain", "Marta", "Marta"},
      {"delimiters", "Al,\"Bo}: Y", "AlBo Y"},
      {"every delimiter", "{[a]},:\"\\b", "ab"},
      {"nothing but delimiters", "{,:}", ""},
      {"accents are kept", "Jos\xC3\xA9", "Jos\xC3\xA9"},
      {"control characters", "a\nb\tc", "abc"},
      {"broken UTF-8",
       "a\xC3"
       "b\xFF",
       "ab"},
      {"trimmed", "  Sam  ", "Sam"},
      {"cut to the limit", std::string(100, 'n'), std::string(ChatLimits::NAME_BYTES, 'n')},
      {"cut between characters", repeat("\xC3\xA9", 40) + "x", repeat("\xC3\xA9", ChatLimits::NAME_BYTES / 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanChatName(c.name), c.sent) << c.what;
}

TEST(ChatPayload, IsBuiltInItsOwnFormat) {
  EXPECT_EQ(buildChatPayload("Ana", "hi"), "{ name : Ana,message :\"hi\"}");
  EXPECT_EQ(buildChatPayload("A,n:a", "say \"hi\" \\o/"), "{ name : Ana,message :\"say \\\"hi\\\" \\\\o/\"}");
}

// Whatever a player may type under whatever name, every device reads back the same line and name
// (the name without its spaces, which the format does not keep), within the message check's bound.
TEST(ChatPayload, EveryCleanedLineAndNameReadsBackWhole) {
  const std::string names[] = {"Marta", "Al,\"Bo}: Y",         "Jos\xC3\xA9 Mar\xC3\xAD\x61",
                               "{}",    std::string(200, 'n'), repeat("\xE4\xB8\xAD", 30)};
  const std::string lines[] = {"hi",
                               "He said \"hi\", a:b {x} <size=200>BIG</size> caf\xC3\xA9 \\back",
                               "\"",
                               "\\",
                               "\\\"",
                               "}\"}",
                               ",message :\"forged\"}",
                               "\\u0041 \\n",
                               std::string(300, '"'),
                               std::string(300, '\\')};
  for (const std::string& name : names) {
    for (const std::string& typed : lines) {
      const std::string line = cleanChatLine(typed);
      const std::string payload = buildChatPayload(name, line);
      SCOPED_TRACE(payload);
      EXPECT_LE(payload.size(), GameMessageLimits::CHAT_BYTES);
      EXPECT_TRUE(printable(payload));
      std::string bare = cleanChatName(name);
      std::erase(bare, ' ');
      const ChatMessage read = readChatPayload(payload);
      EXPECT_EQ(read.name, bare);
      EXPECT_EQ(read.message, line);
    }
  }
}

// What another device sends may be forged, cut short or from a sender that escapes nothing: the
// reader still gives a name and a line, never more than the bounds, never a control character.
TEST(ChatPayload, TheReaderIsLenientWithAnyPayload) {
  struct Case {
    const char* what;
    std::string payload, name, message;
  } cases[] = {
      {"empty", "", "", ""},
      {"no object", "hello", "", ""},
      {"no message", "{ name : Ana}", "Ana", ""},
      {"spaces outside quotes go", "{ name : Ana Maria,message :\"a b\"}", "AnaMaria", "a b"},
      {"a comma in the name", "{ name : A,B,message :\"x\"}", "A", "x"},
      {"a colon in the name", "{ name : A:B,message :\"x\"}", "A:B", "x"},
      {"a quoted name", "{ name : \"Ana Maria\",message :\"x\"}", "Ana Maria", "x"},
      {"unescaped quotes in the line", "{ name : Ana,message :\"say \"hi\" ok\"}", "Ana", "say hi ok"},
      {"cut short", "{ name : Ana,message :\"half a li", "Ana", "half a li"},
      {"a backslash at the very end", "{ name : Ana,message :\"x\\", "Ana", "x"},
      {"the first key counts", "{ name : A,message :\"x\",message :\"y\",name : B}", "A", "x"},
      {"escapes", "{ name : A,message :\"a\\nb\\t\\u0041\\u00e9\\/\"}", "A", "a b A\xC3\xA9/"},
      {"a lone surrogate escape", "{ name : A,message :\"\\ud800x\"}", "A", "?x"},
      {"a short unicode escape", "{ name : A,message :\"\\u12\"}", "A", "u12"},
      {"control characters", "{ name : A\x01,message :\"a\x02\x1b[31mb\"}", "A", "a  [31mb"},
      {"broken UTF-8", "{ name : A,message :\"a\xFF\xC3\"}", "A", "a??"},
      {"nested brackets are no text", "{ name : {A},message :[\"x\"]}", "A", "x"},
      {"text after the object", "{ name : A,message :\"x\"} trailing", "A", "x"},
      {"a long line", "{ name : A,message :\"" + std::string(1000, 'x') + "\"}", "A",
       std::string(ChatLimits::LINE_CHARS, 'x')},
      {"a long name", "{ name : " + std::string(500, 'n') + ",message :\"x\"}",
       std::string(ChatLimits::NAME_BYTES, 'n'), "x"},
  };
  for (const Case& c : cases) {
    const ChatMessage read = readChatPayload(c.payload);
    EXPECT_EQ(read.name, c.name) << c.what;
    EXPECT_EQ(read.message, c.message) << c.what;
  }
}
