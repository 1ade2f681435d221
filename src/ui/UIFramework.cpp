/*
 * Puts restyling after an edit behind one global flag.
 */
#include "ui/UIFramework.h"

#include "ui/Game.h"

namespace hearts {

void UIFramework::edited() {
  if (Game::modifyUIWhilePlaying) UpdateUI();
}

}  // namespace hearts
