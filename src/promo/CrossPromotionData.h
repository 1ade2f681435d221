#pragma once
// The title's cross-promotion record: which app the menu's banner advertises, with which picture,
// and whether it is shown at all. It comes from title data, so it is checked before use.
#include <string>

namespace hearts {

struct CrossPromotionData {
  std::string appurl;
  std::string picurl;
  bool showad = false;

  // A missing member reads as empty (and "showad" as false). False, with `problem` saying why, for
  // text that is not a JSON object or a member of the wrong type: such a record is not used.
  static bool Parse(const std::string& text, CrossPromotionData& out, std::string& problem);
};

}  // namespace hearts
