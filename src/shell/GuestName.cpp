/*
 * Cleans a typed name in a fixed order: white space becomes spaces before other characters are
 * dropped, so a tab between two words still separates them.
 */
#include "shell/GuestName.h"

#include <regex>

namespace hearts {

std::string GuestName::Clean(const std::string& typed) {
  static const std::regex kSpaces(R"(\s+)");
  static const std::regex kOthers("[^0-9a-zA-Z ]+");
  size_t first = typed.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  size_t last = typed.find_last_not_of(" \t\r\n\f\v");
  std::string s = typed.substr(first, last - first + 1);
  s = std::regex_replace(s, kSpaces, " ");
  return std::regex_replace(s, kOthers, "");
}

}  // namespace hearts
