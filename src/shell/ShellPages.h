#pragma once
// The how-to-play and rules pages of the menu, in the six languages.
#include <string>

#include "ui/Localization.h"

namespace hearts {

class ShellPages {
 public:
  // `page` is "howtoplay" or "rules"; an unknown page is empty.
  static std::string Text(const std::string& page, GD_LangCode language);
};

}  // namespace hearts
