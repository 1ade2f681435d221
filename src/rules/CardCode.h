#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/Card.h"

namespace rules {

// The text form of a card carried by deck lists, saved games and game messages: face text
// ("2".."10", "j", "q", "k", "a"), a comma, the suit letter ("c", "d", "s", "h"), a comma.
class CardCode {
 public:
  // The code of a card, e.g. "2,c,", "10,h,", "q,s,". Points into static storage.
  static std::string_view toCode(Card card);
  // Exact, case-sensitive: anything but a well-formed code (wrong case, spaces, missing or extra
  // characters, a deck-copy suffix) yields no card.
  static std::optional<Card> parse(std::string_view code);
  // Short name for diagnostics: suit initial and the face value with the ace as 15 ("C2", "S15").
  static std::string displayName(Card card);
  static char suitLetter(Suit suit);
};

}  // namespace rules
