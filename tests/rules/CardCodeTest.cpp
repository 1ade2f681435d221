/*
 * Checks the text form of cards in both directions, through toCode() and parse(), and the separate
 * display name. A code is a face, a comma, a suit letter and a closing comma, all in lower case,
 * such as "10,h,". For malformed text parse() must return an empty optional.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/CardCode.h"

namespace rules {
namespace {

TEST(CardCodeTest, EveryCardRoundTrips) {
  std::set<std::string> seen;
  for (int i = 0; i < 52; ++i) {
    Card c = Card::fromIndex(i);
    std::string code(CardCode::toCode(c));
    // Two cards sharing a code would leave the set short of 52.
    seen.insert(code);
    auto back = CardCode::parse(code);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, c) << code;
  }
  EXPECT_EQ(seen.size(), 52u);
}

TEST(CardCodeTest, KnownCodes) {
  struct Case {
    const char* code;
    Suit suit;
    int face;
  };
  const Case cases[] = {
      {"2,c,", Suit::Club, 2},   {"10,h,", Suit::Heart, 10}, {"q,s,", Suit::Spade, 12}, {"a,d,", Suit::Diamond, 14},
      {"j,h,", Suit::Heart, 11}, {"k,c,", Suit::Club, 13},   {"9,s,", Suit::Spade, 9},
  };
  for (const Case& c : cases) {
    auto parsed = CardCode::parse(c.code);
    ASSERT_TRUE(parsed.has_value()) << c.code;
    EXPECT_EQ(parsed->suit(), c.suit) << c.code;
    EXPECT_EQ(parsed->face(), c.face) << c.code;
    EXPECT_EQ(CardCode::toCode(*parsed), c.code);
  }
}

TEST(CardCodeTest, MalformedCodesGiveNoCard) {
  const char* bad[] = {
      "",      ",",      ",,",       "2,c",   "2c,",  "2,,",   ",c,",    "2,C,",  "Q,s,",    "q,S,",  "1,c,",
      "11,c,", "14,c,",  "0,c,",     "02,c,", "t,c,", "2,x,",  "2,cc,",  " 2,c,", "2,c, ",   "2 ,c,", "2,c,1",
      "2,c,,", "10,h,x", "2,c,2,c,", "a,",    "a,d",  "-2,c,", "ace,s,", "2;c;",  "\xff,c,",
  };
  for (const char* code : bad) {
    EXPECT_FALSE(CardCode::parse(code).has_value()) << '"' << code << '"';
  }
  // The explicit length keeps the trailing NUL inside the view; read as a C string, this would end
  // early and be the valid "2,c,".
  EXPECT_FALSE(CardCode::parse(std::string_view("2,c,\0", 5)).has_value());
}

// The ace's face is 14, but the display name shows its game rank: "a,s," gives "S15".
TEST(CardCodeTest, DisplayNameUsesTheAceAsFifteen) {
  EXPECT_EQ(CardCode::displayName(*CardCode::parse("2,c,")), "C2");
  EXPECT_EQ(CardCode::displayName(*CardCode::parse("j,h,")), "H11");
  EXPECT_EQ(CardCode::displayName(*CardCode::parse("a,s,")), "S15");
  EXPECT_EQ(CardCode::displayName(*CardCode::parse("10,d,")), "D10");
}

}  // namespace
}  // namespace rules
