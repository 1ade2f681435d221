#pragma once
// The pages of the rules and how-to-play windows. They are the sheet's (RULESTEXT, HOWTOPLAYTEXT),
// so the menu's rules page and the table's read the same words.
#include <string>

#include "ui/Localization.h"

namespace hearts {

struct HudHelpText {
  // Rich text (<b>, <#RRGGBB>) for a window body.
  static std::string rules(GD_LangCode language);
  static std::string howToPlay(GD_LangCode language);
};

}  // namespace hearts
