/*
 * Writes the version text on each enabling; without a label nothing happens.
 */
#include "shell/VersionUpdater.h"

#include "engine/Label.h"
#include "shell/VersionGate.h"

namespace hearts {

void VersionUpdater::onEnable() {
  if (mVerionsText) mVerionsText->setText(VersionGate::VersionText());
}

}  // namespace hearts
