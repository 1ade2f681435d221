/*
 * Converts cards to and from the short text form of face, comma, suit letter, comma, such as
 * "q,s,". Writing looks the text up in a table built at compile time, and reading checks the shape
 * and searches the same face and suit lists, so the two directions agree.
 */
#include "rules/CardCode.h"

#include <array>

namespace rules {
namespace {

constexpr std::array<std::string_view, 13> FACE_TEXT = {"2", "3",  "4", "5", "6", "7", "8",
                                                        "9", "10", "j", "q", "k", "a"};
// In the order of the Suit values, which index it directly.
constexpr std::array<char, 4> SUIT_LETTER = {'c', 'd', 's', 'h'};

// Six characters hold the longest code, "10,h,", with one to spare. Entry 36 is 2 * 13 + 10, the
// queen of spades: face text "q", letter 's', length 4.
struct CodeTable {
  std::array<std::array<char, 6>, 52> text{};
  std::array<std::uint8_t, 52> length{};
  constexpr CodeTable() {
    for (int i = 0; i < 52; ++i) {
      std::string_view face = FACE_TEXT[i % 13];
      int n = 0;
      for (char ch : face) text[i][n++] = ch;
      text[i][n++] = ',';
      text[i][n++] = SUIT_LETTER[i / 13];
      text[i][n++] = ',';
      length[i] = static_cast<std::uint8_t>(n);
    }
  }
};
constexpr CodeTable CODES;

std::optional<int> faceFromText(std::string_view text) {
  for (int i = 0; i < 13; ++i) {
    if (FACE_TEXT[i] == text) return i + FACE_TWO;
  }
  return std::nullopt;
}

}  // namespace

// The view points into the static table, so it stays valid for the whole run. The card must be
// valid, or its index leaves the 52 entries.
std::string_view CardCode::toCode(Card card) {
  int i = card.index();
  return {CODES.text[i].data(), CODES.length[i]};
}

std::optional<Card> CardCode::parse(std::string_view code) {
  // Shape: <face>,<letter>, with nothing after the second comma.
  if (code.size() < 4 || code.back() != ',') return std::nullopt;
  // The first comma must be third from the end: in "10,h," it is at 2, and 2 + 3 is the length 5.
  // Capital letters are not accepted.
  std::size_t first = code.find(',');
  if (first == std::string_view::npos || first + 3 != code.size()) return std::nullopt;
  std::optional<int> face = faceFromText(code.substr(0, first));
  if (!face) return std::nullopt;
  char letter = code[first + 1];
  for (int s = 0; s < SUIT_COUNT; ++s) {
    if (SUIT_LETTER[s] == letter) return Card::of(static_cast<Suit>(s), *face);
  }
  return std::nullopt;
}

// Uses rank(), not face(), so the ace of hearts is "H15" and the jack of diamonds "D11".
std::string CardCode::displayName(Card card) {
  static constexpr std::array<char, 4> INITIAL = {'C', 'D', 'S', 'H'};
  std::string name(1, INITIAL[static_cast<int>(card.suit())]);
  name += std::to_string(card.rank());
  return name;
}

char CardCode::suitLetter(Suit suit) { return suit == Suit::None ? '\0' : SUIT_LETTER[static_cast<int>(suit)]; }

}  // namespace rules
