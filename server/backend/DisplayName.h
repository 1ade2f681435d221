#pragma once
#include <string>

namespace backend {

// Display names as other players see them. Names are kept in Unicode's compatibility form (NFKC),
// so that fullwidth or styled letters read as the plain ones they stand for, and two names are the
// same when they match after case folding too. Names that could hide or reorder what others see
// are refused: controls, bidi overrides and isolates, and every other invisible character.
class DisplayName {
 public:
  // The name to keep; throws ApiError: InvalidUsername for a character it refuses, InvalidParams
  // for a length outside [minLength, maxLength] characters.
  static std::string checked(const std::string& text, size_t minLength, size_t maxLength);
  // What two names must share to be the same name: NFKC with case folded, spaces collapsed.
  static std::string key(const std::string& name);
};

}  // namespace backend
