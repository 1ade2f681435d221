// Rematches and the next match between games.
#include "table/PhotonManager.h"

namespace hearts {

void PhotonManager::onRematchParticipantLeft(int) {}

void PhotonManager::onNextMatchParticipantLeft() {}

void PhotonManager::tryStartingReMatch() {}

}  // namespace hearts
