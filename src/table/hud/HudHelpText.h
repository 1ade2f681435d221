#pragma once
// The long texts of the rules and how-to-play windows, in the six languages of the sheet. They
// are pages of prose rather than labels, so they live here instead of in the one-line sheet.
#include <string>

#include "ui/Localization.h"

namespace hearts {

struct HudHelpText {
  // Rich text (<b>, <#RRGGBB>) for a window body.
  static const std::string& rules(GD_LangCode language);
  static const std::string& howToPlay(GD_LangCode language);
};

}  // namespace hearts
