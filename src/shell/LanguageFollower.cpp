/*
 * Refreshes on enabling to catch changes missed while disabled, then on each change until
 * disabled.
 */
#include "shell/LanguageFollower.h"

#include "ui/Localization.h"

namespace hearts {

void LanguageFollower::onEnable() {
  if (refresh_) refresh_();
  sub_ = Localization::OnLanguageChanged().subscribe([this] {
    if (refresh_) refresh_();
  });
}

}  // namespace hearts
