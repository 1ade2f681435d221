#include "DisplayName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "ApiError.h"
#include "Utf8.h"

namespace backend {

namespace {

// Characters that show nothing, or change how the characters around them are shown.
bool hidden(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:  // bidi marks, embeddings, overrides and isolates, joiners
    case U_UNASSIGNED:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: break;
  }
  // Fillers, variation selectors and the like are letters or marks by category, yet show nothing;
  // a blank braille cell passes for a space, and a replacement character stands for bad input.
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) ||
         c == 0x2800 || c == 0xFFFD;
}

const icu::Normalizer2& normalizer(bool foldCase) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n =
      foldCase ? icu::Normalizer2::getNFKCCasefoldInstance(status) : icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status) || !n) throw std::runtime_error("the Unicode normalisation data is missing");
  return *n;
}

std::string normalised(const icu::UnicodeString& text, bool foldCase) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = normalizer(foldCase).normalize(text, status);
  if (U_FAILURE(status)) throw ApiError(ApiError::InvalidUsername, "The name cannot be read as Unicode text");
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

ApiError refusal(const std::string& message) {
  return ApiError(ApiError::InvalidUsername, message, nlohmann::json{{"DisplayName", {message}}});
}

}  // namespace

std::string DisplayName::checked(const std::string& text, size_t minLength, size_t maxLength) {
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  for (int32_t i = 0; i < input.length(); i = input.moveIndex32(i, 1))
    if (hidden(input.char32At(i))) throw refusal("DisplayName must not hold control, format or invisible characters");
  std::string name = normalised(input, false);
  // After NFKC every ordinary space is U+0020; what is still a space of another kind shows as a gap
  // that is not one.
  icu::UnicodeString kept = icu::UnicodeString::fromUTF8(name);
  for (int32_t i = 0; i < kept.length(); i = kept.moveIndex32(i, 1)) {
    UChar32 c = kept.char32At(i);
    if (c != 0x20 && u_charType(c) == U_SPACE_SEPARATOR) throw refusal("DisplayName must not hold unusual spaces");
  }
  size_t length = Utf8::length(name);
  if (length < minLength || length > maxLength)
    throw ApiError::param("DisplayName", "DisplayName must be " + std::to_string(minLength) + " to " +
                                             std::to_string(maxLength) + " characters long");
  return name;
}

std::string DisplayName::key(const std::string& name) {
  std::string folded = normalised(icu::UnicodeString::fromUTF8(name), true);
  std::string key;
  for (char c : folded) {
    if (c == ' ' && (key.empty() || key.back() == ' ')) continue;
    key.push_back(c);
  }
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

}  // namespace backend
