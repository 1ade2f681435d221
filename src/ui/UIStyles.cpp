/*
 * Picks the style entry index for the current skin and provides lookups that log when a style has
 * no entry for it.
 */
#include "ui/UIStyles.h"

#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

size_t currentStyleIndex() {
  // A negative skin index becomes 0 before the cast, which would otherwise turn it into a huge
  // index.
  return Game::useGameSkinCleaner ? 0 : static_cast<size_t>(std::max(0, GameSkinData::currentSkinIndex()));
}

namespace {
template <class S>
auto checked(const S& style) {
  auto* e = style.currentStyle();
  // Null is still returned after logging, so callers must check for it.
  if (!e) UIServices::log(style.name + " asset does not have all the skin styles. Add more styles to the array");
  return e;
}
}  // namespace

const UIImageStyleEntry* UIImageStyle::currentStyleChecked() const { return checked(*this); }
const UIImageStyleEntry* UISpriteRendererStyle::currentStyleChecked() const { return checked(*this); }
const UIFlashStyleEntry* UIFlashStyle::currentStyleChecked() const { return checked(*this); }

}  // namespace hearts
