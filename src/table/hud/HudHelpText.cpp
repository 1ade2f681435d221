/*
 * Looks a help page up by its key on each call, in the language passed in, and keeps no copy.
 */
#include "table/hud/HudHelpText.h"

#include "ui/LKeys.h"

namespace hearts {

std::string HudHelpText::rules(GD_LangCode language) {
  return Localization::GetLocalizedString(toString(LKeys::RULESTEXT), language);
}

std::string HudHelpText::howToPlay(GD_LangCode language) {
  return Localization::GetLocalizedString(toString(LKeys::HOWTOPLAYTEXT), language);
}

}  // namespace hearts
